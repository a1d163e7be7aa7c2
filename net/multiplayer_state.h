// Who takes part in the multiplayer game: the client records and whether
// this program hosts or has joined.
//
// Every computer of a game keeps the same table of client records, at the
// same index on every machine: record 0 is the host, and the records are
// kept dense, so that ConnectionCount of them are in use. The whole table
// is zeroed at every new game (ResetNetState, net/multiplayer_mode.h).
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
  uint8_t kick;           // 1 asks the network code to remove the client (kicks and bans)
  uint8_t ready;          // 1: the client is ready to start the race
  uint8_t voteKind;       // the client's race vote: 0 none, 1 end race, 2 restart, 3 qualify
  uint8_t kickVoted;      // host: the client agreed to the running kick or ban vote
  uint8_t trackLoaded;    // the client has loaded the track
  int32_t voteLife;       // processed frames the vote still counts
  int32_t masterDeadline; // host on the master server: GameClockMs by which the client's presence is next confirmed
  const char* controlText;  // control method of the client's player ("X", "M", "Kn", "Ks" or "W"); null = none yet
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

// True on a guest of a multiplayer game (not the host, not offline).
bool IsGuestGame();
// True on the host of a multiplayer game (InMultiplayer and ServerSide).
bool IsMultiplayerHost();
// True on a guest, in a game or not (ServerSide is 0).
bool IsGuest();

// True for the index of a record in use: 0 to ConnectionCount - 1.
bool IsClientInUse(int client);

// The index of the client (1 to ConnectionCount - 1) with that UCID; 0
// when none has it.
int FindClientByUcid(uint8_t ucid);
// That client's record, or null when none has the UCID.
IPClientInfo* FindClientRecordByUcid(uint8_t ucid);

// True when client is this machine's own record and no multiplayer replay
// plays.
bool IsOwnLiveConnection(int client);

// The control text of the player flags, first match: bit value 0x0020
// "X", PIF_KB_STEER0 "M", PIF_KB_STEER1 "Kn", PIF_KB_STEER2 "Ks",
// otherwise "W" (wheel).
const char* ControlTextOfFlags(uint16_t flags);
// For a slot of the current race of kind PK_LOCAL or PK_REMOTE whose
// connection is a record in use: that record's controlText from the slot's
// player flags. Nothing for other slots.
void SetClientControlText(int slot);

// Every record in use: trackLoaded 0.
void ClearTrackLoaded();
// False while the world loads; else true when every record from 1 on has
// loaded the track.
bool HaveGuestsLoadedTrack();
// Every record from 0 on has loaded the track.
bool HaveAllLoadedTrack();

// Asks the race setup screen to start the race once the track is ready.
void RequestRaceStart();
// True while the track changes (TrackChanging, WorldLoadingFlag) or the
// world loads.
bool IsTrackChanging();
// The race's laps; 0 without a race or while qualifying.
int GetRaceLaps();
// Only in MODE_NORMAL: true when the chosen car is one of the built-in
// cars (its code compared without regard to case) whose bit is set in
// AllowedCars. Otherwise, and in every other program mode, the chosen car
// is emptied and the result is false.
bool IsSelectedCarAllowed();

// True when id is among the ids of a start-order packet (their count in
// byte 1, at most the room of the packet of length bytes; the ids from
// byte 4).
bool IsIdInList(const uint8_t* packet, int length, uint8_t id);

// Every client's ready flag 0.
void ClearReadyFlags();

// Every client's vote dropped.
void ClearVotes();
