// The synchronisation check of a multiplayer game: now and then the host
// asks every computer for a check of the shared state, at one frame; every
// computer computes it alike and answers in its bundle, and the host kicks a
// guest whose answer differs from its own or never comes.
//
// The check (OwnSyncCheck, the body of the sync reply):
//   0     48 when valid (the reply's type byte)
//   1..7  check bytes: COUNT, MPSYS, CONNS, RACE, PLY, CARS, OBJECTS
//   8..11 u32 MAIN, the nonce followed by every part
#pragma once
#include <cstdint>

constexpr int SYNC_REPLY_SIZE = 12;
constexpr int SYNC_REQUEST_SIZE = 8;      // 38, 0, 0, 0, u32 nonce
constexpr int SYNC_PARTS = 7;
constexpr int SYNC_INTERVAL_FRAMES = 1200;   // from one request to the next
constexpr int SYNC_LATE_FRAMES = 2000;       // a reply later than this kicks the guest
constexpr int SYNC_AFTER_REMOVAL_FRAMES = 800;  // quiet after a client was removed
constexpr int SYNC_BUNDLE_ROOM = 64;         // a request goes only into a bundle shorter than this
constexpr char SYNC_KICK_MARK = static_cast<char>(157);  // first character of the kick texts

// ---- Synchronisation state: cleared with the frame bundles (ResetFrameBundles).
extern int32_t LastSyncFrame;   // host: frame of the last request
extern int32_t NoSyncBefore;    // host: no request or reply before this frame
extern int32_t SyncSuppressed;  // 1 while a guest that joined a race has not asked for the wind
extern uint8_t OwnSyncCheck[SYNC_REPLY_SIZE];

void ResetSyncCheck();

// The check of this computer's shared state for the nonce, in the layout
// above (byte 0 is 48).
void ComputeSyncCheck(uint32_t nonce, uint8_t out[SYNC_REPLY_SIZE]);

// The request read from a bundle: OwnSyncCheck = the check; the reply goes
// into the next bundle when ProcessedFrame > NoSyncBefore and not
// SyncSuppressed.
void SendSyncReply(uint32_t nonce);

// Host: a reply of the client read from a bundle (SYNC_REPLY_SIZE bytes).
// Without a request pending for it: "%s^8 - Unexpected Sync Reply". Else
// the request is answered; a reply of a guest that differs from
// OwnSyncCheck (while that is valid, past NoSyncBefore and not suppressed)
// names the differing parts (" MAIN" alone when only the main value
// differs), reports OOS to the master server when the client has a master
// user id, kicks the client and tells every connection
// ("%c %s^1 : OOS -%s", or "JOOS" for a client that never passed a check).
// An equal reply marks the client as passed (syncedOnce).
void CheckSyncReply(int client, const uint8_t* packet);

// Host, while a bundle of bundleBytes is being sent in a multiplayer game:
// puts the next request off while a player connects; then, only with a
// bundle shorter than SYNC_BUNDLE_ROOM and a request due, gives up on late replies ("No HOST Sync Reply" for
// the host's own, "%c %s^1 : Sync Late" and a kick for a guest) and waits
// on pending ones; then, still due, past NoSyncBefore and not suppressed,
// adds a new request with a fresh nonce from RandomSeed and marks every
// client pending.
void RequestSyncIfDue(int bundleBytes);

// Individual packet 44 (68 bytes: 44, 0, 0, 0, the text zero padded to 64)
// to every joined connection, and the text shown here.
void TellEveryConnection(const char* text);
