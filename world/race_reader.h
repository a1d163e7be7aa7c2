// What the world's drivers, track map, start places and start lights read
// of the race being run, and what the world tells the race: the lights
// turned green, a car crossed a checkpoint line or touched a penalty
// object, the paths are about to change. The race floor plugs its reader
// in at start-up; with nothing plugged in, no race runs, nothing is chosen
// and the reports go nowhere.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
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
  int (*wind)() = nullptr;         // the race's wind level: 0 none, 1 low, 2 strong
  RacePlayerView (*player)(int index) = nullptr;

  // The race settings, read also while no race is current.
  int (*chosenLaps)() = nullptr;  // laps chosen for the race, 0 = practice
  int (*windLevel)() = nullptr;   // 0 none, 1 low, 2 strong
  // 1 while the race places a car that joins a running race.
  int (*placingJoiningCar)() = nullptr;
  // The loaded layout's start position (16.16 m) and heading (radians).
  void (*layoutStart)(FixedVec* position, float* heading) = nullptr;

  void (*lightsTurnedGreen)() = nullptr;
  void (*carCrossedCheckpoint)(int checkpoint, Car* car) = nullptr;
  void (*contactCarPenalty)() = nullptr;  // the car of the contact step touched a penalty object
  void (*pathsChanging)() = nullptr;      // the drivers' path knowledge is saved before a path changes
};

void PlugRaceReader(const RaceReader& reader);

// The plugged-in reader's answers; with no race current the clock, laps,
// skill and player count are 0.
bool RaceRunning();
int32_t CurrentRaceClock();
int CurrentRaceLaps();
int CurrentRaceAiSkill();
int RacePlayerCount();
int CurrentRaceWind();
RacePlayerView RacePlayer(int index);
// 0 while nothing is plugged in; the layout start then lies at the origin
// with heading 0.
int ChosenRaceLaps();
int ChosenWindLevel();
int PlacingJoiningCar();
void LayoutStartPlace(FixedVec* position, float* heading);

// The reports; nothing happens while nothing is plugged in.
void ReportLightsGreen();
void ReportCheckpointCrossed(int checkpoint, Car* car);
void ReportContactPenalty();
void ReportPathsChanging();
