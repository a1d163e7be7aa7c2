#include "world/race_reader.h"

namespace {

RaceReader Plugged;

}  // namespace

void PlugRaceReader(const RaceReader& reader) { Plugged = reader; }

bool RaceRunning() { return Plugged.running && Plugged.running(); }

int32_t CurrentRaceClock() { return RaceRunning() ? Plugged.clock() : 0; }

int CurrentRaceLaps() { return RaceRunning() ? Plugged.laps() : 0; }

int CurrentRaceAiSkill() { return RaceRunning() ? Plugged.aiSkill() : 0; }

int RacePlayerCount() { return RaceRunning() ? Plugged.playerCount() : 0; }

RacePlayerView RacePlayer(int index) {
  if (index < 0 || index >= RacePlayerCount()) return {};
  return Plugged.player(index);
}
