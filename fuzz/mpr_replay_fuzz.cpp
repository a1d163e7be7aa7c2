// A multiplayer replay ("data\mpr\<name>.mpr"): opened for playback on the
// sample track, its start block read into the network's readers and its
// frame records played step by step until its end (at most a few thousand
// steps), then the playback ended and the race it made freed.
#include "fuzz/fuzz_support.h"
#include "race/mpr_playback.h"
#include "race/mpr_recording.h"
#include "race/mpr_replay_open.h"
#include "race/race.h"
#include "ui/message_list.h"
#include "world/world.h"

namespace {
constexpr int kMostSteps = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SampleWorld();
  WriteFuzzFile("data\\mpr\\fuzz.mpr", data, size);
  if (OpenMpr(nullptr, "fuzz") && ReadMprStart(nullptr) && CurrentRace) {
    const int32_t first = CurrentRace->raceClock;
    for (int32_t step = first; step < first + kMostSteps && CurrentRace; ++step)
      if (!ReadMprPacket(step)) break;
  }
  EndMprRecording();
  if (CurrentRace) {
    CurrentRace->FreePlayerSlots();
    delete CurrentRace;
    CurrentRace = nullptr;
  }
  ClearMessages();
  return 0;
}
