// The results table of a race: finishers, qualifying laps, autocross runs.
#include <strings.h>

#include <cstring>

#include "sound/sound_samples.h"
#include "race/network_calls.h"
#include "race/game_state.h"
#include "race/race.h"
#include "vehicle/car.h"

namespace {

// Sample numbers of the placing sounds.
constexpr int SOUND_NEW_LEADER = 15;
constexpr int SOUND_PLACED = 16;
constexpr int SOUND_APPENDED = 12;

// Entries the table may hold now.
int ResultCapacity() {
  if (MaxRacePlayers < 0) return 0;
  return MaxRacePlayers < RACE_MAX_PLAYERS ? MaxRacePlayers : RACE_MAX_PLAYERS;
}

// The player name of a 32-byte name-and-plate field, terminated.
void NameOf(const char* field, char out[PLAYER_NAME_FIELD + 1]) {
  std::memcpy(out, field, PLAYER_NAME_FIELD);
  out[PLAYER_NAME_FIELD] = 0;
}

// Opens a gap at index at, dropping the last entry when the table is full.
void OpenGap(RaceResult* results, int count, int capacity, int at) {
  int last = count < capacity ? count : capacity - 1;
  for (int j = last; j > at; --j) results[j] = results[j - 1];
}

}  // namespace

void Race::ClearResults() {
  resultCount = 0;
  newResults = 0;
  std::memset(static_cast<void*>(results), 0, sizeof results);
}

void Race::InsertFinisher(int slotIndex, int32_t totalTime) {
  if (slotIndex < 0 || slotIndex >= playerCount || slotIndex >= RACE_MAX_PLAYERS) return;
  int capacity = ResultCapacity();
  if (resultCount >= capacity) return;
  AutoKickArmed = 0;  // once a car has finished, the automatic kick no longer applies
  int at = resultCount;
  for (int i = 0; i < resultCount; ++i) {
    if (!results[i].announced && results[i].totalTime > totalTime) {
      at = i;
      break;
    }
  }
  OpenGap(results, resultCount, capacity, at);
  const PlayerSlot* slot = &slots[slotIndex];
  RaceResult::Fill(&results[at], slot, totalTime, slot->car ? slot->car->bestLap : NO_CAR_BEST_LAP);
  newResults = 1;
  ++resultCount;
}

void Race::SubmitResult(int slotIndex, int32_t lapTime, int32_t totalTime) {
  if (slotIndex < 0 || slotIndex >= playerCount || slotIndex >= RACE_MAX_PLAYERS) return;
  char wanted[PLAYER_NAME_FIELD + 1];
  NameOf(slots[slotIndex].info.name, wanted);
  int listed = -1;
  for (int i = 0; i < resultCount; ++i) {
    char name[PLAYER_NAME_FIELD + 1];
    NameOf(results[i].playerName, name);
    if (strcasecmp(name, wanted) == 0) listed = i;
  }
  bool removed = false;
  if (listed >= 0) {
    const RaceResult& old = results[listed];
    bool better = totalTime ? totalTime < old.totalTime : lapTime < old.bestLap;
    if (!better) return;
    for (int j = listed; j + 1 < resultCount; ++j) results[j] = results[j + 1];
    --resultCount;
    removed = true;
  }
  if (removed || resultCount < ResultCapacity()) InsertResult(slotIndex, lapTime, totalTime);
}

void Race::InsertResult(int slotIndex, int32_t lapTime, int32_t totalTime) {
  if (slotIndex < 0 || slotIndex >= playerCount || slotIndex >= RACE_MAX_PLAYERS) return;
  int capacity = ResultCapacity();
  if (capacity == 0) return;
  int32_t key = totalTime ? totalTime : lapTime;
  int at = -1;
  for (int i = 0; i < resultCount; ++i) {
    int32_t other = totalTime ? results[i].totalTime : results[i].bestLap;
    if (other > key) {
      at = i;
      break;
    }
  }
  int sound = SOUND_PLACED;
  if (at >= 0) {
    if (at == 0 && resultCount >= 2) sound = SOUND_NEW_LEADER;
    OpenGap(results, resultCount, capacity, at);
  } else if (resultCount < capacity) {
    at = resultCount;
    sound = SOUND_APPENDED;
  } else {
    return;
  }
  if (totalTime) StartSound(sound, 0.5f, 0.5f);
  RaceResult::Fill(&results[at], &slots[slotIndex], totalTime, lapTime);
  // A full table dropped its last entry, so the count stays.
  if (resultCount < capacity) ++resultCount;
  if (IsInSimTrackingRace()) NotifyInSimResult(this, at);
}
