/*
 * Passes questions and reports about the race to the functions of one plugged RaceReader, with
 * zero or empty answers when there is nothing to ask. Questions about the current race go through
 * RaceRunning first; the chosen settings, the start place and the reports need only their own
 * function.
 */
#include "world/race_reader.h"

namespace {

RaceReader Plugged;

}  // namespace

void PlugRaceReader(const RaceReader& reader) { Plugged = reader; }

bool RaceRunning() { return Plugged.running && Plugged.running(); }

// The clock is called without a test of its own, so a reader that reports a running race must
// supply it, as with laps, aiSkill, playerCount and player.
int32_t CurrentRaceClock() { return RaceRunning() ? Plugged.clock() : 0; }

int CurrentRaceLaps() { return RaceRunning() ? Plugged.laps() : 0; }

int CurrentRaceAiSkill() { return RaceRunning() ? Plugged.aiSkill() : 0; }

int RacePlayerCount() { return RaceRunning() ? Plugged.playerCount() : 0; }

int CurrentRaceWind() { return RaceRunning() && Plugged.wind ? Plugged.wind() : 0; }

RacePlayerView RacePlayer(int index) {
  // Without a race the count is 0, so any index gets the empty view.
  if (index < 0 || index >= RacePlayerCount()) return {};
  return Plugged.player(index);
}

int ChosenRaceLaps() { return Plugged.chosenLaps ? Plugged.chosenLaps() : 0; }

int ChosenWindLevel() { return Plugged.windLevel ? Plugged.windLevel() : 0; }

int PlacingJoiningCar() { return Plugged.placingJoiningCar ? Plugged.placingJoiningCar() : 0; }

void LayoutStartPlace(FixedVec* position, float* heading) {
  *position = {0, 0, 0};
  *heading = 0.0f;
  // The outputs are zeroed beforehand, so they are defined even without this function.
  if (Plugged.layoutStart) Plugged.layoutStart(position, heading);
}

void ReportLightsGreen() {
  if (Plugged.lightsTurnedGreen) Plugged.lightsTurnedGreen();
}

void ReportCheckpointCrossed(int checkpoint, Car* car) {
  if (Plugged.carCrossedCheckpoint) Plugged.carCrossedCheckpoint(checkpoint, car);
}

void ReportContactPenalty() {
  if (Plugged.contactCarPenalty) Plugged.contactCarPenalty();
}

void ReportPathsChanging() {
  if (Plugged.pathsChanging) Plugged.pathsChanging();
}
