// Building the car choice of the local player and of a computer driver from
// the garage selection.
#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/config.h"
#include "app/startup.h"
#include "race/car_choice.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "world/world.h"

namespace {

// Copies built-in setup and colour set entries of the chosen car into the
// choice, correcting an index past the car's entries to 0.
void CopyBuiltInEntries(CarChoice* choice) {
  const int model = FindCarCode(choice->carCode);
  if (model < 0) return;
  World* savedWorld = CurrentWorld;
  CurrentWorld = nullptr;  // the definition alone, no track
  Car car;
  const int loaded = car.Load(CarDefinitionNames[model], choice->carCode, 0, -1, 0, nullptr, 0, nullptr, "", 1, 0, "");
  CurrentWorld = savedWorld;
  if (!loaded) return;
  if (PlayerChoice.setupIndex != -1 && car.setupCount > 0) {
    if (PlayerChoice.setupIndex < 0 || PlayerChoice.setupIndex >= car.setupCount) PlayerChoice.setupIndex = 0;
    choice->setup = car.setups[PlayerChoice.setupIndex].setup;
  }
  if (PlayerChoice.coloursIndex != -1 && car.colourCount > 0) {
    if (PlayerChoice.coloursIndex < 0 || PlayerChoice.coloursIndex >= car.colourCount) PlayerChoice.coloursIndex = 0;
    choice->colours = car.colourSets[PlayerChoice.coloursIndex];
  }
}

}  // namespace

void CarChoice::LoadLocal() {
  std::memset(carCode, 0, sizeof carCode);
  std::memcpy(carCode, PlayerChoice.selectedCar, CAR_CHOICE_CODE_SIZE - 1);
  LoadSelectedColours(&colours);
  LoadSelectedSetup(&setup);
  if (PlayerChoice.setupIndex != -1 || PlayerChoice.coloursIndex != -1) CopyBuiltInEntries(this);
}

void CarChoice::LoadForAiName(int aiIndex, const char* aiName) {
  const PlayerChoiceRecord saved = PlayerChoice;
  if (!CfgAIUsePlySetup) PlayerChoice.setupIndex = CurrentWorld && CurrentWorld->IsRallycross() ? 1 : 0;
  char path[96];
  std::snprintf(path, sizeof path, "data\\settings\\%s_%s.col", PlayerChoice.selectedCar, aiName);
  if (std::strlen(aiName) < COLOUR_CONFIG_NAME_SIZE && FileExists(path)) {
    std::snprintf(PlayerChoice.coloursName, sizeof PlayerChoice.coloursName, "%s", aiName);
    PlayerChoice.coloursIndex = -1;
  } else if (!CfgAIUsePlyColours) {
    PlayerChoice.coloursIndex = aiIndex;
  }
  LoadLocal();
  PlayerChoice = saved;
}
