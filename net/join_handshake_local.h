// What the parts of the join handshake share among themselves.
#pragma once
#include <cstdint>

struct NetConnection;

// The numbered refusal texts of the handshake.
enum HandshakeRefusal : int {
  NT_HOST_FULL = 0,
  NT_HOST_LOADING = 1,
  NT_PLAYER_CONNECTING = 2,
  NT_PLAYER_DISCONNECTING = 3,
  NT_UNAUTHORISED = 5,
  NT_USER_ONLINE = 6,
  NT_USER_NOT_FOUND = 7,
  NT_GAME_PASSWORD = 8,
  NT_UNKNOWN_ERROR = 11,
  NT_HOST_REFUSED = 12,
  NT_CARS_DONT_MATCH = 13,
  NT_NO_DOUBLE_JOIN = 14,
  NT_LOST_MASTER = 15,
  NT_WRONG_PASSWORD = 16,
  NT_PRIVATE_HOST = 17,
};

// One plain frame on the record, its joined flag forced to 1 for the send;
// true when sent (a fatal error clears the flag and closes the socket).
bool SendJoinerFrame(NetConnection* c, const uint8_t* data, int length);

// The reasons a host takes no new guest now.
bool IsHostFull();        // the guest connections reach "Max Conns" - 1
bool IsJoinInProgress();  // a join runs or a player is connecting
bool IsClientLeaving();   // a client record in use is leaving
