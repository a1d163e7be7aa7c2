// Joining a session that runs already: the host tells the new guest the
// frame from which it takes part, and every computer's first bundle to the
// newcomer is an empty one stamped with its last stamp, so that the
// newcomer's queues line up with everyone's.
//
// Individual packet PKT_FRAME_START (12 bytes): 36, 0, 0, 0, u32 frame F
// (the host's ProcessedFrame + 1), u32 step delay.
#pragma once
#include <cstdint>

constexpr uint8_t PKT_FRAME_START = 36;
constexpr int PKT_FRAME_START_SIZE = 12;

// Host: PKT_FRAME_START to the new guest's connection, then an empty
// bundle stamped with LastBundleStep.
void SendFrameStart(int connection);

// Guest: an empty bundle stamped with LastBundleStep to the newcomer with
// that UCID, through the host.
void SendEmptyBundleToNewcomer(uint8_t ucid);

// Guest, PKT_FRAME_START read before any frame was processed ("RXPacket
// %d" with network debugging): StepTarget, ProcessedFrame and
// LastBundleFrame become F (StepClockOrigin follows) and StepDelay the
// packet's. Every queue that holds entries already is lined up to start at
// F: d = firstFrame - (F mod 65536) ("Difference %d") empty entries are put
// in front of them, or -d of them dropped, and bundleCount rises by
// d + F - firstFrame ("USE Deduct %d"); an empty queue starts at F. A
// shorter packet, or one after the first processed frame, is ignored.
void ReadFrameStart(const uint8_t* packet, int length);
