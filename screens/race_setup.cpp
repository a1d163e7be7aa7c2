#include "screens/race_setup.h"

#include <strings.h>

#include "app/screen.h"
#include "race/game_state.h"
#include "race/race.h"
#include "world/ai_names.h"

Screen* RaceSetupScreen = nullptr;
int32_t AiNameIndex = 0;

bool IsRaceSetupOnTop() {
  return RaceSetupScreen && !RaceSetupScreen->child && GameState != GAME_RACE && GameState != GAME_REPLAY;
}

namespace {

bool NameInRace(const char* name) {
  if (!CurrentRace) return false;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (strcasecmp(CurrentRace->slots[i].info.name, name) == 0) return true;
  return false;
}

}  // namespace

int PickFreeAiName() {
  if (AiNameIndex < 0 || AiNameIndex >= AI_NAME_COUNT) AiNameIndex = 0;
  for (int tried = 0; tried < AI_NAME_COUNT; ++tried) {
    if (!NameInRace(AiNames[AiNameIndex].name)) return 1;
    AiNameIndex = (AiNameIndex + 1) % AI_NAME_COUNT;
  }
  return 0;
}
