// Frame bundles and lock-step: the game packets of a frame travel together,
// stamped with the frame number, and every machine processes frame after
// frame once every client has delivered it. A single-player race runs on
// its own bundles the same way, with one client: this machine.
//
// The outgoing bundle (OutBundle, 256 bytes):
//   0     write offset (6 when empty); becomes the frame length when sent
//   1     channel, 0
//   2-3   frame number: low 16 bits of StepTarget when sent
//   4-5   lead value (s16), written per recipient
//   6..   sub-packets, each [u8 length L][L bytes], the first byte the type
// The payload from byte 1 is at most 252 bytes.
#pragma once
#include <cstdint>

#include "race/frame_stream.h"

constexpr int OUT_BUNDLE_SIZE = 256;
constexpr int OUT_BUNDLE_EMPTY = 6;    // write offset of an empty bundle
constexpr int OUT_BUNDLE_LIMIT = 253;  // the write offset never passes this

// ---- Lock-step state: cleared by ResetFrameBundles (at every new game);
// the counters the race reads are declared with its side of the stream.
extern int32_t FrameBase;        // lead of the queues over the stamped frame numbers (50 in a network session)
extern int32_t LastBundleStep;   // StepTarget stamped on the last bundle sent
extern int32_t NextSyncFrame;    // host: frame from which the next synchronisation request may go

extern uint8_t OutBundle[OUT_BUNDLE_SIZE];

// Counters 0, FrameLag, StepDelay and FrameBase 0, every client's queue
// empty, OutBundle empty, StepClockOrigin = GameClockMs; GameState is
// GAME_IDLE (the new game runs no race yet).
void ResetFrameBundles();

// StepTarget from the game clock, truncated towards zero.
void UpdateStepTarget();

// Appends [length][packet] to OutBundle; ignored during multiplayer replay
// playback and for a packet that could never fit (length outside 1..246).
// A packet that does not fit behind the ones already added sends the bundle
// first ("Emergency Complete Send" with network debugging on).
void AddFramePacket(const uint8_t* packet, int length);

// Stamps OutBundle with StepTarget (LastBundleStep) and, on a host of a
// network game, adds the synchronisation request when one is due
// (RequestSyncIfDue). Sends it to every joined connection with the lead of
// its client ("Won't send to leaving guest", "Won't send to guest with
// fatal error" with network debugging), stores its sub-packets as the next
// entry of this machine's own queue and pads that queue with empty entries
// up to StepTarget + FrameBase (LastBundleFrame follows); then empties
// OutBundle and, in a network game, runs the connection check.
void SendFrameBundle();

// A bundle payload received from client c (channel byte, frame number,
// lead value, sub-packets): dropped for a leaving client. The client's lead
// is measured; the host relays the payload to the first forwardCount
// connections but the sender's (to a leaving client's the sender hears
// the leave packet again, a fatal one is skipped; a forwardCount above the
// connections shows "Corrected %d's NumToFoward"). The reported lead is
// kept, the first frame noted before any frame was processed ("SET Deduct
// %d"), a guest aligns its clock on the host's bundles, and the
// sub-packets are stored as the entry after the client's previous ones
// followed by the empty entries that the jump of its frame numbers
// implies. Entries that would not fit in the client's ring are a fatal
// error of the connection that delivered them (the client's own on the
// host, the link to the host on a guest) and nothing is stored. A payload
// shorter than its 5-byte head is dropped.
void StoreReceivedBundle(int client, int length, const uint8_t* payload);

// True when every client that is not leaving has delivered the frame
// ProcessedFrame (bundleCount > ProcessedFrame).
bool AreBundlesReady();

// Processes one frame: each client's entry in client order goes to
// ReadGamePackets; ProcessedFrame + 1; every client but this machine's own
// marked removePending is removed (RemoveConn); race players whose connection no
// longer exists are removed ("removed %s^8 (bad connection)"); new results
// are announced once old enough (CheckResultsDue).
void ProcessFrameBundles();

// Announces new race results once the newest unannounced finish is more
// than FrameBase + 100 frames old.
void CheckResultsDue();

// NextSyncFrame = ProcessedFrame + 200: every handler that changes shared
// state puts the next synchronisation check off.
void PostponeSync();

// Plugs these functions into the race's side of the stream.
void PlugFrameBundlesIntoRace();
