// The start lights (three red lamps and a green one) and the world's fixed
// step, which walks the wind and runs the light sequence.
#include "base/program_mode.h"
#include "base/game_kind.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/player_cars.h"
#include "world/model_object_record.h"
#include "world/wind.h"
#include "world/world.h"

namespace {
// Lap races have start lights; practice (no laps) starts at once.
bool RaceHasLights() { return CurrentRace != nullptr && RaceLaps != 0; }
}  // namespace

// Writes the lit or unlit colour through the lamp's target. An index outside 0 to 3 or a lamp
// without a target is passed over, so callers need no check.
void World::SetLamp(int i, int lit) {
  if (i < 0 || i >= 4 || !lamps[i].target) return;
  *lamps[i].target = lit ? lamps[i].lit : lamps[i].unlit;
}

void World::AllLampsOff() {
  for (int i = 0; i < 4; ++i) SetLamp(i, 0);
  RefreshLampObjects();
}

void World::ClearLampTargets() {
  for (LampColour& l : lamps) l.target = nullptr;
}

// Lamps 1 and 2 take over lamp 0's colours, so the red lamps look alike; lamp 3, the green one,
// keeps its own.
void World::RefreshLampObjects() {
  if (ProgramMode != MODE_NORMAL) return;
  for (int i = 1; i <= 2; ++i) {
    lamps[i].unlit = lamps[0].unlit;
    lamps[i].lit = lamps[0].lit;
  }
  for (int i = 0; i < lampObjectCount && i < 16; ++i) {
    if (lampObjects[i]) lampObjects[i]->MeshWorldObject::ReleasePiece();
  }
}

void World::SetStartLightsGreen() {
  // Step has no branch for state 4, so the sequence rests here until PrepareStart runs again.
  lightState = 4;
  nextSwitchMs = 0;
  AllLampsOff();
  // Must follow AllLampsOff, which would put the green lamp out too.
  SetLamp(3, 1);
  StartCarsOnGreen();
}

void World::PrepareStart() {
  lightClockMs = 0;
  if (RaceHasLights()) {
    lightState = 0;
    nextSwitchMs = lightDelayMs;
    AllLampsOff();
  } else {
    SetStartLightsGreen();
  }
  if (!InMultiplayer && CurrentRace && WindLevel != 0) {
    float speed = 0.0f, direction = 0.0f;
    PickRandomWind(&speed, &direction);
    SetWind(speed, direction);
  } else {
    SetWind(0.0f, 0.0f);
  }
  // Comes last, so that the vector is worked out from the wind just set.
  ComputeWindVector();
}

// With a delay of 3000 ms and an interval of 1000 ms the red lamps light at 3000, 4000 and 5000 ms
// and the green follows at 6000.
void World::Step() {
  StepWind();
  if (RaceHasLights()) {
    if (lightState >= 0 && lightState <= 2) {
      if (lightClockMs >= nextSwitchMs) {
        SetLamp(lightState, 1);
        ++lightState;
        RefreshLampObjects();
        // The interval is added to the due time and not to the clock, so the 10 ms steps add no
        // drift.
        nextSwitchMs += lightIntervalMs;
      }
    } else if (lightState == 3 && lightClockMs >= nextSwitchMs) {
      SetStartLightsGreen();
    }
  }
  lightClockMs += 10;
}
