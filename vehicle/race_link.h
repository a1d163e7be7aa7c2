// What the bodies and cars ask of the race they drive in, and what they
// tell it. The race plugs its answers in at start-up; while nothing is
// plugged in, or no race is current, there is none: no cars, no clock, and
// nothing is told.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

class Car;
struct PlayerSlot;

struct RaceLink {
  int (*slotCount)() = nullptr;      // player slots in use, at most the race's slots
  Car* (*slotCar)(int slot) = nullptr;  // null while the slot's player has no car
  bool (*clock)(int32_t* clock) = nullptr;  // race clock, steps of 10 ms; false with no race
  // More than two contact points of a body touched walls in one step.
  void (*wallsTouched)() = nullptr;
  // A body knocked a resting world object awake.
  void (*objectKnocked)(const FixedVec* position, float radius) = nullptr;
  // The car crossed a checkpoint line (1 the finish line) of the path or
  // the layout.
  void (*checkpointCrossed)(Car* car, int checkpoint) = nullptr;
  // The wrong-way counter runs (a multiplayer host with "Auto Kick" on).
  bool (*wrongWayWatched)() = nullptr;
  // The car moved on along the path while its lap data is being written.
  void (*lapDataFrame)(Car* car) = nullptr;
  // The view: the car being viewed, the free-view camera, a camera that
  // left the viewed car.
  Car* (*viewedCar)() = nullptr;
  bool (*freeViewActive)() = nullptr;
  bool (*cameraDetached)() = nullptr;
  // The forces on the cars are shown instead of their bodies.
  bool (*forcesShown)() = nullptr;
  // The distance driven for the slot, or by the car in its slot of the
  // race, is reported: a local human player in a multiplayer game (no
  // replay).
  bool (*slotReportsDistance)(const PlayerSlot* slot) = nullptr;
  bool (*carReportsDistance)(const Car* car) = nullptr;
  // A build of the car's model notes the textures it cannot have, so that
  // the race builds the model again later.
  bool (*missingTexturesTracked)(const Car* car) = nullptr;
};

void PlugRaceLink(const RaceLink& link);

// The plugged-in race's answers.
int RaceSlotCount();
Car* RaceSlotCar(int slot);
bool RaceClockOfCars(int32_t* clock);
void TellRaceWallsTouched();
void TellRaceObjectKnocked(const FixedVec* position, float radius);
void TellRaceCheckpointCrossed(Car* car, int checkpoint);
bool RaceWatchesWrongWay();
void TellRaceLapDataFrame(Car* car);
Car* RaceViewedCar();
bool RaceFreeViewActive();
bool RaceCameraDetached();
bool RaceShowsForces();
bool RaceSlotReportsDistance(const PlayerSlot* slot);
bool RaceCarReportsDistance(const Car* car);
bool RaceTracksMissingTextures(const Car* car);
