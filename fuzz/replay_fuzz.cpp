// A single-player replay ("data\spr\<name>.spr"): what the replay list
// shows of it, then opened for playback on the sample track and its start
// block read. The file is closed again by opening a replay that is not
// there, and the race it made goes with it.
#include "fuzz/fuzz_support.h"
#include "race/race.h"
#include "race/spr_replay.h"
#include "ui/message_list.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SampleWorld();
  WriteFuzzFile("data\\spr\\fuzz.spr", data, size);
  char track[64] = {};
  int config = 0, reversed = 0, weather = 0;
  ReadSprInfo("fuzz", track, &config, &reversed, &weather);
  if (OpenSpr(nullptr, "fuzz", 1)) ReadSprStart(nullptr);
  OpenSpr(nullptr, "none", 0);
  if (CurrentRace) {
    CurrentRace->FreePlayerSlots();
    delete CurrentRace;
    CurrentRace = nullptr;
  }
  ClearMessages();
  return 0;
}
