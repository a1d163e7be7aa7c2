// The outgoing frame bundle: the game packets of this frame, sent together
// and tagged with the frame number; and the lock-step frame counters.
//
// A stand-in until the game protocol is built: packets are collected in
// OutBundle and never sent.
#pragma once
#include <cstdint>

constexpr int FRAME_BUNDLE_SIZE = 253;  // bytes of packets a bundle holds

// Frame bundles consumed so far, and the steps by which the physics trails
// the step target in a lock-step game.
extern int32_t ProcessedFrame;
extern int32_t StepDelay;

// The bundle being filled: [length][bytes] per packet.
extern uint8_t OutBundle[FRAME_BUNDLE_SIZE];
extern int32_t OutBundleLength;

// Appends [length][bytes] to the bundle; nothing while a multiplayer replay
// plays. (A bundle that would pass 253 bytes is sent first by the game
// protocol; this stand-in starts it again empty.)
void AddFramePacket(const uint8_t* bytes, int length);
