// The lap timing of a car at its checkpoint crossings: splits and laps in
// steps of 0.01 s, the best lap, the end of qualifying and of the race, and
// the times reported to the race's results or to the other machines. The
// race times its cars; the car's own record keeps the times.
#include <algorithm>
#include <cstdio>

#include "base/language_texts.h"
#include "base/game_kind.h"
#include "race/lap_data_file.h"
#include "race/lap_time_sink.h"
#include "race/network_calls.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "vehicle/car.h"
#include "vehicle/car_step_hooks.h"
#include "world/ai_driver.h"
#include "world/world.h"

namespace {

constexpr int32_t STEPS_PER_MINUTE = 6000;
constexpr int32_t START_STEPS = 600;    // steps before the race clock's start

int SplitIndex(int32_t checkpoint) { return std::clamp<int32_t>(checkpoint - 2, 0, CAR_SPLIT_COUNT - 1); }

// Times go to the other machines in a network game (never from a
// multiplayer replay).
bool InNetworkGame() { return InMultiplayer && !MprPlayback; }

bool InQualifying() { return RacePhase == RP_QUALIFY; }

// Practice (a race without laps) or qualifying: laps are timed without end.
bool TimedWithoutEnd(const Race* race) { return !race || race->laps == 0 || InQualifying(); }

int32_t RaceClock(const Race* race) { return race ? race->raceClock : 0; }

// The time goes out for every player slot of the car.
void SendTimes(const Car* car, uint8_t kind, int32_t time) {
  const Race* race = CurrentRace;
  if (!race || !InNetworkGame()) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].car == car && LapTimeSink) LapTimeSink(kind, race->slots[i].info.id, time);
}

}  // namespace

void (*LapTimeSink)(uint8_t kind, uint8_t playerId, int32_t time) = nullptr;

void Car::StartTiming() {
  const int32_t start = CurrentRace && CurrentRace->laps != 0 ? 600 : 0;
  lapStartStep = raceStartStep = start;
  if (CurrentRace) stepCounter = CurrentRace->raceClock;
  firstCrossing = 1;
  if (RacePhase != RP_QUALIFY) {
    nextCheckpoint = 2;
    lineFlag = 1;
  }
}

int Car::CrossCheckpoint(int n) {
  if (finished) return CROSSING_NOTHING;
  Race* race = CurrentRace;
  const int32_t s = stepCounter;
  const int count = CurrentWorld ? CurrentWorld->GetCheckpointCount() : 0;

  // The lap data output starts: writing while its file is open.
  const auto startLapData = [this]() {
    lapDataState = StartLapDataFile(this) ? LAP_DATA_WRITING : LAP_DATA_OFF;
  };
  const auto endQualifying = [this]() {
    finished = 1;
    timingFlag = 0;
    std::snprintf(finishText, sizeof finishText, "%s", TXT_3a_endoqual);
  };

  if (n == 1) {
    if (firstCrossing) {
      firstCrossing = 0;
      lapDistance = 0.0f;
    }
    if (nextCheckpoint != count + 1) {
      // Not a lap: in practice or qualifying the first line starts the timing.
      if (TimedWithoutEnd(race) && nextCheckpoint == 1) {
        raceTime = s - raceStartStep;
        if (race) race->AdvanceHotLap();
        lapStartStep = raceStartStep = s;
        nextCheckpoint = 2;
        lineFlag = 1;
        if (lapDataState != LAP_DATA_OFF) startLapData();
        if (InQualifying() && QualifyMinutes * STEPS_PER_MINUTE < RaceClock(race)) endQualifying();
      }
      return CROSSING_NOTHING;
    }

    // A lap is complete.
    raceTime = s - raceStartStep;
    lastTime = s - lapStartStep;
    lapHotLapState = race ? race->hotLapCurrent : HOT_LAP_UNCHECKED;
    const int index = SplitIndex(nextCheckpoint);
    splits[index] = lastTime;
    NotifyInSimCarTime(this, 0, lastTime);
    if (lapDataState == LAP_DATA_ARMED)
      startLapData();
    else if (lapDataState == LAP_DATA_WRITING)
      FinishLapDataFile(this);
    if (InQualifying() && QualifyMinutes * STEPS_PER_MINUTE < RaceClock(race) - START_STEPS) endQualifying();
    if (InNetworkGame()) {
      SendTimes(this, CROSSING_TIME_LAP, lastTime);
    } else if (InQualifying() && race) {
      for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
        if (race->slots[i].car == this) race->SubmitResult(i, lastTime, 0);
    }
    lastLapDistance = lapDistance;
    lapDistance = 0.0f;
    finishCrossed = 1;
    if (lapCounted) {
      bestLap = bestLap < 0 ? lastTime : std::min(bestLap, lastTime);
      if (race && race->hotLapCheck && lapHotLapState == HOT_LAP_VALID &&
          (race->hotLapDone == 0 || race->hotLapSplits[index] > lastTime)) {
        race->hotLapSplitCount = index + 1;
        race->hotLapDone = lapsDone + 1;
        for (int i = 0; i < CAR_SPLIT_COUNT; ++i) race->hotLapSplits[i] = splits[i];
      }
    }
    if (race) {
      race->AdvanceHotLap();
      for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
        if (race->slots[i].car == this && race->slots[i].ai) race->slots[i].ai->OnLapCompleted();
    }
    if (CurrentWorld) CurrentWorld->rubberChanged = 1;
    nextCheckpoint = 2;
    lineFlag = 1;
    lapCounted = 1;
    lapStartStep = s;
    ++lapsDone;

    if (TimedWithoutEnd(race) || lapsDone != race->laps) return CROSSING_TIMED;
    finished = 1;
    finishStep = s;
    SendTimes(this, CROSSING_TIME_FINISH, raceTime);
    return CROSSING_FINISHED;
  }

  if (n == nextCheckpoint && n >= 2 && n <= count) {
    // A split.
    raceTime = s - raceStartStep;
    lastTime = s - lapStartStep;
    SendTimes(this, CROSSING_TIME_SPLIT, lastTime);
    NotifyInSimCarTime(this, n - 1, lastTime);
    finishCrossed = 0;
    if (n == count && race) race->SetNextHotLapValid(IsOnTrack());
    splits[SplitIndex(n)] = lastTime;
    lineFlag = 1;
    ++nextCheckpoint;
    return CROSSING_TIMED;
  }
  return CROSSING_NOTHING;
}
