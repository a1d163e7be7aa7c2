// What the world's drivers and track map read of the race being run. The
// race floor plugs its reader in at start-up; with nothing plugged in, no
// race runs.
#pragma once
#include <cstdint>

#include "world/driver_kind.h"

struct AiDriver;
struct Car;

// One player of the race, as the world sees it.
struct RacePlayerView {
  Car* car = nullptr;      // null while the player has no car on the track
  AiDriver* ai = nullptr;  // the computer driver, null for a person
  int kind = PK_LOCAL;     // who drives the car
};

struct RaceReader {
  bool (*running)() = nullptr;  // a race is current
  int32_t (*clock)() = nullptr;  // race clock, steps of 10 ms
  int (*laps)() = nullptr;       // race laps, 0 = practice
  int (*aiSkill)() = nullptr;    // AI skill level
  int (*playerCount)() = nullptr;  // players from the first, at most the race's slots
  RacePlayerView (*player)(int index) = nullptr;
};

void PlugRaceReader(const RaceReader& reader);

// The plugged-in reader's answers; with no race current the clock, laps,
// skill and player count are 0.
bool RaceRunning();
int32_t CurrentRaceClock();
int CurrentRaceLaps();
int CurrentRaceAiSkill();
int RacePlayerCount();
RacePlayerView RacePlayer(int index);
