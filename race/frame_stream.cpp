/*
 * Hands the race's calls on to the function pointers last plugged in, and holds the step counters
 * of the lock-step race. PlugFrameStream has to run first, since a call whose slot is empty does
 * nothing.
 */
#include "race/frame_stream.h"

int32_t StepTarget = 0;
int32_t StepClockOrigin = 0;
int32_t ProcessedFrame = 0;
int32_t FrameLag = 0;
int32_t StepDelay = 0;
int32_t LastBundleFrame = 0;

namespace {

FrameStream Plugged;

}  // namespace

// Replaces the whole set, so a slot left null here also drops the function plugged in before.
void PlugFrameStream(const FrameStream& stream) { Plugged = stream; }

void AddRacePacket(const uint8_t* packet, int length) {
  if (Plugged.addPacket) Plugged.addPacket(packet, length);
}

void SendRaceFrame() {
  if (Plugged.sendFrame) Plugged.sendFrame();
}

// An empty slot reads as not ready.
bool AreRaceFramesReady() { return Plugged.framesReady && Plugged.framesReady(); }

void ProcessRaceFrame() {
  if (Plugged.processFrame) Plugged.processFrame();
}

void UpdateRaceStep() {
  if (Plugged.updateStepTarget) Plugged.updateStepTarget();
}

void PostponeRaceSync() {
  if (Plugged.postponeSync) Plugged.postponeSync();
}

void ClearReadyToStart() {
  if (Plugged.clearReadyFlags) Plugged.clearReadyFlags();
}

void ClearRaceVotes() {
  if (Plugged.clearVotes) Plugged.clearVotes();
}

void UpdateRaceNetwork() {
  if (Plugged.updateNetwork) Plugged.updateNetwork();
}
