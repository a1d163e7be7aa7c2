/*
 * Lets the world read the race and report back to it through plain function pointers.
 * PlugRaceIntoWorld fills two sets of them: the reader's queries and events, and the layout
 * editor's two notices.
 */
#include "race/race_world_reader.h"

#include <algorithm>

#include "race/layout_start.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "world/layout_objects.h"
#include "world/race_reader.h"

namespace {

bool Running() { return CurrentRace != nullptr; }
// This and the other readers of the current race do not test for null, so Running must be true
// before they are called.
int32_t Clock() { return CurrentRace->raceClock; }
int Laps() { return CurrentRace->laps; }
int AiSkill() { return CurrentRace->aiSkill; }
// Clamped to the size of the slot table, so that an index below this count is valid for Player,
// which does not check it.
int PlayerCount() { return std::clamp(CurrentRace->playerCount, 0, RACE_MAX_PLAYERS); }
int Wind() { return CurrentRace->wind; }

RacePlayerView Player(int index) {
  const PlayerSlot& slot = CurrentRace->slots[index];
  return {slot.car, slot.ai, slot.info.kind};
}

// The chosen values come from the settings and exist without a race; Laps and Wind read the
// running one.
int ChosenLaps() { return RaceLaps; }
int ChosenWind() { return WindLevel; }
int PlacingJoining() { return AddingPlayerCar; }

void LayoutStart(FixedVec* position, float* heading) {
  *position = LayoutStartPosition;
  *heading = LayoutStartHeading;
}

// A new marker makes the race an autocross without qualifying.
void LayoutMarkerAdded() {
  // Both the setting and the running race's own copy are cleared, as changing one does not change
  // the other.
  QualifyMinutes = 0;
  if (CurrentRace) CurrentRace->qualifyMinutes = 0;
}

void LayoutCleared() {
  if (CurrentRace) CurrentRace->ClearResults();
}

}  // namespace

void PlugRaceIntoWorld() {
  RaceReader reader;
  reader.running = Running;
  reader.clock = Clock;
  reader.laps = Laps;
  reader.aiSkill = AiSkill;
  reader.playerCount = PlayerCount;
  reader.wind = Wind;
  reader.player = Player;
  reader.chosenLaps = ChosenLaps;
  reader.windLevel = ChosenWind;
  reader.placingJoiningCar = PlacingJoining;
  reader.layoutStart = LayoutStart;
  reader.lightsTurnedGreen = StartCarsOnGreen;
  reader.carCrossedCheckpoint = CheckCarCrossing;
  reader.contactCarPenalty = FlagContactCarPenalty;
  reader.pathsChanging = SaveAiKnowledge;
  PlugRaceReader(reader);
  LayoutRaceHooks hooks;
  hooks.markerAdded = LayoutMarkerAdded;
  hooks.layoutCleared = LayoutCleared;
  PlugLayoutRaceHooks(hooks);
}
