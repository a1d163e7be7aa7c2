// Asking the host for a place in the race, and the host admitting it.
#pragma once
#include <cstdint>

struct PlayerInfo;

constexpr int PKT_JOIN_REQUEST = 3;
constexpr int PKT_JOIN_REQUEST_SIZE = 64;  // 3, 0, 0, 0, the 60-byte PlayerInfo

// The local player's join request: PlayerInfo::FillLocal sent to the host
// (SendJoinRequestFor).
void SendJoinRequest();

// A join request for the player record: on a guest of a multiplayer game
// packet 3 goes to the host; on the host (or offline) it is admitted here
// at once (AdmitJoinRequest with this machine's connection).
void SendJoinRequestFor(const PlayerInfo& info);

// The host admits the join request of client (0..15): refused with no race,
// while the track changes or the world loads, or when the race already
// holds MaxRacePlayers players or as many as the world's start places (1
// without a world) - for this machine's own request with "Race is full" or
// "Loading track". Admitted: packet 4 (PKT_UPDATE_PLAYER) with the record,
// its connection set to client and a new player id (AssignUniqueId), goes
// into the frame bundle, which is sent at once. Returns 1 when admitted.
int AdmitJoinRequest(int client, const PlayerInfo& info);
