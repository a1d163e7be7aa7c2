// The host's announcement of its game to the master server.
//
// A worker thread opens the master link with an HK_ANNOUNCE hello (bound to
// "Game IP" when set), waits up to 12000 ms of game clock for the master's
// first answer and, on acceptance, sends HVP, HIP and HPP; the link then
// stays open as the host link (net/master_host_link.h). The callers (the
// start-new-game screen, the master connection screen, the reconnection
// schedule) watch the flags each frame: while AnnounceRunning is set they
// wait and do not touch the link; then MasterError tells a failed
// connection, AnnounceStatus a refusal or a failed wait, AnnounceAccepted
// the success.
//
// Everything the thread sends is prepared on the main thread before it
// starts, so that it reads none of the game's state; the flags it shares
// with the main thread are atomics, and AnnounceRunning is cleared only
// once its last packet went out.
#pragma once
#include <atomic>
#include <cstdint>

struct Screen;

constexpr int32_t ANNOUNCE_WAIT_MS = 12000;
constexpr int ANNOUNCE_TEXT_SIZE = 32;

// AnnounceStatus: why an announcement failed after the connection.
enum AnnounceStatusCode : int32_t {
  AS_NONE = 0,
  AS_LINK_FAILED = 1,  // "Error while waiting for reply"
  AS_NAME_IN_USE = 2,  // "Game name is already in use"
  AS_UNEXPECTED = 3,   // "Unexpected reply"
  AS_TEXT = 4,         // AnnounceText through LocaliseText
  AS_BAD_SIZE = 5,     // "Unexpected size packet"
  AS_NO_REPLY = 6,     // "No reply from master server"
};

// ---- Shared with the announcement thread.
extern std::atomic<int32_t> AnnounceRunning;
extern std::atomic<int32_t> AnnounceAccepted;
extern std::atomic<int32_t> AnnounceStatus;
// The master's 32-byte text answer, terminated; valid once AnnounceStatus
// is AS_TEXT.
extern char AnnounceText[ANNOUNCE_TEXT_SIZE + 1];
// Set while the start-new-game screen exists: the announcement sends no HPP.
extern std::atomic<int32_t> SkipHostPlayers;

// Starts the announcement: 0 at once while one runs (or when no thread
// could be started, AnnounceRunning then 0 again); else AnnounceAccepted
// and AnnounceStatus 0, the thread running, and 1.
int StartAnnounce();

// True while a worker thread owns the master link (an announcement or a
// screen's connect): nothing else may close or reset the record then.
bool MasterWorkerRunning();

// The frame handler of the wait for the first answer.
//   4 bytes: result 0 accepted, 1 the game name is in use, else unexpected.
//   8 bytes: with a normal window as 4 bytes, and on acceptance
//            OwnMasterUserId = the u32 at bytes 4..7; on a dedicated host
//            unexpected.
//   32 bytes: a text, AS_TEXT.   Any other length: AS_BAD_SIZE.
// OwnMasterUserId is 0 after every 4- or 8-byte answer but an accepting
// 8-byte one.
void AnnounceReply(int argument, int length, const uint8_t* payload);

// The text of AnnounceStatus 1..6 in a message box over the screen, or
// without one as a message line in light red; nothing for 0.
void ReportAnnounceStatus(Screen* screen);
// The text of a status, null for AS_NONE and unknown values.
const char* AnnounceStatusText(int32_t status);
