// Asking the host for a place in the race, and the host admitting it.
#pragma once
#include <cstdint>

struct PlayerInfo;

constexpr int PKT_JOIN_REQUEST = 3;
constexpr int PKT_JOIN_REQUEST_SIZE = 64;  // 3, 0, 0, 0, the 60-byte PlayerInfo

// The local player's join request: PlayerInfo::FillLocal sent to the host
// (SendJoinRequestFor).
void SendJoinRequest();

// A join request for the player record of this computer. Refused here, as
// an error message: on the host of a multiplayer game when this computer
// already has "Cars Per Host" players ("Max host cars : %d"); anywhere
// when the race holds as many players as the world has start places (1
// without a world): "Race is full" in the current language. Otherwise
// packet 3 goes to the host (SendToHost: on the host, and offline, it is
// read at once as client 0's).
void SendJoinRequestFor(const PlayerInfo& info);

// The host admits the join request of client (0..15); refused with no
// race. A request of another client in a multiplayer game is refused,
// the reason going back to it as packet 44: while the track changes or
// loads "Host is loading track", when the client has "Cars Per Guest"
// players "Max guest cars : %d", when the race holds "Cars In Race"
// players "Race is full" (even with start places free), when another
// client's player bears the name "Name is already used". This computer's
// own request is refused with an error message: while the track changes or
// loads "Loading track"; "Race is full" in the current language when in a
// multiplayer game no world is loaded or the race holds "Cars In Race"
// players, or anywhere when it holds as many as the world's start places
// (1 without a world). Admitted: packet 4 (PKT_UPDATE_PLAYER) with the
// record, its connection set to client and a new player id
// (AssignUniqueId), goes into the frame bundle, which is sent at once.
// Returns 1 when admitted.
int AdmitJoinRequest(int client, const PlayerInfo& info);
