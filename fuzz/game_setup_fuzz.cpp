// The game set-up file ("data\misc\cfg.rac") read into a fresh race on the
// sample track.
#include "fuzz/fuzz_support.h"
#include "race/game_setup_file.h"
#include "race/race.h"
#include "ui/message_list.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SampleWorld();
  WriteFuzzFile("data\\misc\\cfg.rac", data, size);
  Race* race = new Race;
  LoadGameSetup(race, "data\\misc\\cfg.rac", nullptr);
  delete race;
  ClearMessages();
  return 0;
}
