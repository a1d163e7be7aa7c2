// Building the car choice of the local player and of a computer driver from
// the garage selection.
#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/config.h"
#include "race/player_choice.h"
#include "race/car_choice.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "world/world.h"

namespace {

// Copies built-in setup and colour set entries of the chosen car into the
// choice, correcting an index of the selection past the car's entries to 0.
void CopyBuiltInEntries(CarChoice* choice, PlayerChoiceRecord* selection) {
  const int model = FindCarCode(choice->carCode);
  if (model < 0) return;
  Car car;
  const int loaded = car.Load(CarDefinitionNames[model], choice->carCode, 0, -1, 0, nullptr, 0, nullptr, "", 1, 0, "");
  if (!loaded) return;
  if (selection->setupIndex != -1 && car.setupCount > 0) {
    if (selection->setupIndex < 0 || selection->setupIndex >= car.setupCount) selection->setupIndex = 0;
    choice->setup = car.setups[selection->setupIndex].setup;
  }
  if (selection->coloursIndex != -1 && car.colourCount > 0) {
    if (selection->coloursIndex < 0 || selection->coloursIndex >= car.colourCount) selection->coloursIndex = 0;
    choice->colours = car.colourSets[selection->coloursIndex];
  }
}

// The choice of the selection's car, colours and setup; what the loading
// corrects (an index past the car's entries, a file that failed) is
// written back into the selection.
void LoadFromSelection(CarChoice* choice, PlayerChoiceRecord* selection) {
  std::memset(choice->carCode, 0, sizeof choice->carCode);
  std::memcpy(choice->carCode, selection->selectedCar, CAR_CHOICE_CODE_SIZE - 1);
  LoadSelectedColours(&choice->colours, selection->selectedCar, selection->coloursName, &selection->coloursIndex);
  LoadSelectedSetup(&choice->setup, selection->selectedCar, selection->setupName, &selection->setupIndex);
  if (selection->setupIndex != -1 || selection->coloursIndex != -1) CopyBuiltInEntries(choice, selection);
}

}  // namespace

void CarChoice::LoadLocal() { LoadFromSelection(this, &PlayerChoice); }

void CarChoice::LoadForAiName(int aiIndex, const char* aiName) {
  // The computer driver's selection starts as the local player's and is
  // changed on a copy, so that the local selection stays as it is.
  PlayerChoiceRecord selection = PlayerChoice;
  if (!CfgAIUsePlySetup) selection.setupIndex = CurrentWorld && CurrentWorld->IsRallycross() ? 1 : 0;
  char path[96];
  std::snprintf(path, sizeof path, "data\\settings\\%s_%s.col", selection.selectedCar, aiName);
  if (std::strlen(aiName) < COLOUR_CONFIG_NAME_SIZE && FileExists(path)) {
    std::snprintf(selection.coloursName, sizeof selection.coloursName, "%s", aiName);
    selection.coloursIndex = -1;
  } else if (!CfgAIUsePlyColours) {
    selection.coloursIndex = aiIndex;
  }
  LoadFromSelection(this, &selection);
}
