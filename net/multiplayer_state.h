// Who takes part in the multiplayer game: the connection records and whether
// this program hosts or has joined.
//
// A stand-in holding only what the host status file reads until the
// multiplayer code that owns it replaces it.
#pragma once
#include <cstdint>

#include "net/frame_bundle_queue.h"

constexpr int MAX_CLIENTS = 16;

// One connected client (index 0 is always the host).
struct IPClientInfo {
  char nameAndPlate[32];  // player name (24 bytes) and number plate (8 bytes)
  char userName[24];      // the user name a ban names
  uint8_t admin;          // 1: an administrator, never kicked
  uint8_t kick;           // 1 asks the network code to remove the client
  BundleQueue bundles;    // the client's frame bundles not yet processed
};
extern IPClientInfo ClientInfo[MAX_CLIENTS];

extern int32_t ConnectionCount;  // records in use (1 = only this machine)
extern int32_t InMultiplayer;    // 1 while a multiplayer game or its replay runs
extern int32_t ServerSide;       // 1 on a host or with no guest session, 0 on a guest
extern char JoinedHostName[32];  // the host this guest joined
