// The host link: the master connection a host keeps after its announcement
// for the whole multiplayer session. The host reads the master's packets on
// it, keeps it alive, and brings it back on a schedule when it was lost.
#pragma once
#include <cstdint>

// Host link upkeep timings (GameClockMs).
constexpr int32_t MASTER_KEEP_ALIVE_MS = 60001;   // silence before the one keep-alive frame
constexpr int32_t MASTER_SILENCE_MS = 120001;     // silence that closes the link
constexpr int32_t MASTER_LOST_CHECK_MS = 3600000; // between two "Lost connection" checks
constexpr int32_t MASTER_MAX_ATTEMPTS = 400;      // reconnections before giving up

// The master text of a 68-byte message for every guest and for the host.
constexpr int32_t MASTER_TARGET_COMMAND = -1;  // run as a host command at level 1
constexpr int32_t MASTER_TARGET_ALL = 0;       // a system line and PKT_MESSAGE to every guest

// ---- The reconnection schedule and the user's choice; kept for the run.
extern int32_t MasterReconnectAttempts;
extern int32_t NextMasterReconnectMs;  // GameClockMs of the next attempt
// Set by the master connection screen when the user closed the link: no
// upkeep, no reconnection until it is cleared.
extern int32_t MasterClosedByHand;

// The wait before the next attempt after attempts made so far, times the
// random factor (s + 32768) / 65536 of the seed value s: 60000 ms below 10
// attempts, 300000 below 20, 1200000 below 60, 3600000 below 400.
int32_t MasterReconnectWait(int attempts, uint16_t s);
// Attempts 0, the next one 60000 ms times a random factor from now.
void ResetMasterSchedule();

// The handler of the host link's frames (by length):
//   1 the keep-alive answer; 4 a user id whose guests are kicked;
//   8 a join authorisation (its third byte 0, else unexpected);
//   32 a joiner announcement, answered with JOK;
//   68 s32 target and a 64-byte text (-1 a host command at level 1, 0 every
//   guest and a system line, the host's own id a local line, another id a
//   PKT_MESSAGE to its clients); anything else is unexpected.
// Every packet stamps LastMasterReceiveMs and clears MasterKeepAliveSent.
void ReadMasterPacket(int argument, int length, const uint8_t* payload);

// The keep-alive of the host link: a frame of one zero byte.
int SendMasterKeepAlive();

// Once a frame from the network's upkeep, on a host of a multiplayer game
// that is no replay, with "Conn To Master" set and the link not closed by
// hand: nothing while the announcement runs; without a socket the
// reconnection schedule; with one the poll, the silence rules and the
// presence reports.
void UpdateHostMasterLink();
