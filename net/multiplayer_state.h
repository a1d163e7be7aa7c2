// Who takes part in the multiplayer game: the connection records and whether
// this program hosts or has joined.
//
// Only what the host status file, the lobby and the frame bundle packets
// use is held here so far.
#pragma once
#include <cstdint>

#include "net/frame_bundle_queue.h"
#include "race/frame_stream.h"  // ConnectionCount, InMultiplayer, ServerSide, MAX_CLIENTS

// One connected client (index 0 is always the host).
struct IPClientInfo {
  char nameAndPlate[32];  // player name (24 bytes) and number plate (8 bytes)
  char userName[24];      // the user name a ban names
  uint8_t UCID;           // unique connection id of the client, 1-255 (0 = none)
  uint8_t forwardCount;   // host: the client's frames go on to the first forwardCount connections
  uint8_t admin;          // 1: an administrator, never kicked
  uint8_t kick;           // 1 asks the network code to remove the client
  uint8_t ready;          // 1: the client is ready to start the race
  uint8_t voteKind;       // the client's race vote: 0 none, 1 end race, 2 restart, 3 qualify
  int32_t voteLife;       // processed frames the vote still counts
  BundleQueue bundles;    // the client's frame bundles not yet processed
  uint8_t reportedLag;    // the smoothed lag the client reported, frames
  uint8_t setupReceived;  // 1: the client sent this machine a car setup

  // Records the vote for 2000 frames.
  void SetVote(int kind);
};

constexpr int32_t VOTE_LIFETIME_FRAMES = 2000;
extern IPClientInfo ClientInfo[MAX_CLIENTS];

extern char JoinedHostName[32];  // the host this guest joined
extern int32_t RaceStartRequested;  // 1 asks the race setup screen to start the race once the track is ready
extern int32_t HostFlags;           // the session's host flags: bit 0 guests may vote to kick or ban, bit 1 guests may select the track
extern int32_t LastPlayerId;        // the last player id given out, 0 before the first, then 1..255

// True on a guest of a multiplayer game (not the host, not offline).
bool IsGuestGame();

// A new player id, 1..255, not borne by any player of the current race:
// the one after LastPlayerId, wrapping from 255 to 1 (LastPlayerId
// follows). With all 255 in use the next one is given anyway.
uint8_t AssignUniqueId();

// The index of the client (1 to ConnectionCount - 1) with that UCID; 0
// when none has it.
int FindClientByUcid(uint8_t ucid);

// Every client's ready flag 0.
void ClearReadyFlags();

// Every client's vote dropped.
void ClearVotes();
