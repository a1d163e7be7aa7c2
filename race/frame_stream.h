// The stream of frames the race runs on, and what kind of game it is.
//
// Every game packet of a frame travels in one bundle stamped with the frame
// number, and every machine of the game processes frame after frame once all
// of them have delivered it; a race on its own runs on its own stream, with
// this machine as its only client. The race only puts packets in, sends the
// frame and processes the frames that have arrived; the network floor carries
// the stream and plugs its functions in at start-up (PlugFrameStream). With
// nothing plugged in, packets are dropped and no frame is ever ready.
#pragma once
#include <cstdint>

#include "base/game_kind.h"  // ConnectionCount, InMultiplayer, ServerSide


// ---- Lock-step state: cleared by the network floor at every new game.
extern int32_t StepTarget;       // the step due now: (GameClockMs - StepClockOrigin) / 10
extern int32_t StepClockOrigin;  // game clock (ms) of step 0
extern int32_t ProcessedFrame;   // frames processed; the next frame to process
extern int32_t FrameLag;         // 0..100: frames by which processing trails StepTarget
extern int32_t StepDelay;        // steps by which the race clock trails StepTarget in a lock-step race
extern int32_t LastBundleFrame;  // own queue count after the last bundle sent

// The functions of the floor that carries the stream.
struct FrameStream {
  void (*addPacket)(const uint8_t* packet, int length) = nullptr;  // into the outgoing bundle
  void (*sendFrame)() = nullptr;          // the outgoing bundle goes out as the frame StepTarget
  bool (*framesReady)() = nullptr;        // every client has delivered the frame ProcessedFrame
  void (*processFrame)() = nullptr;       // reads one frame of every client; ProcessedFrame + 1
  void (*updateStepTarget)() = nullptr;   // StepTarget from the game clock
  void (*postponeSync)() = nullptr;       // shared state changed: the next synchronisation check waits
  void (*clearReadyFlags)() = nullptr;    // no client is ready to start any more
  void (*clearVotes)() = nullptr;         // every client's race vote dropped
  void (*updateNetwork)() = nullptr;      // the network's upkeep, once a frame
};

void PlugFrameStream(const FrameStream& stream);

// The race's calls into the stream: each runs the plugged-in function.
void AddRacePacket(const uint8_t* packet, int length);
void SendRaceFrame();
bool AreRaceFramesReady();
void ProcessRaceFrame();
void UpdateRaceStep();
void PostponeRaceSync();
void ClearReadyToStart();
void ClearRaceVotes();
void UpdateRaceNetwork();
