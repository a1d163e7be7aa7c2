/*
 * Forwards questions and notices from cars and bodies to the race through one shared table of
 * function pointers. The pointers start null and each wrapper tests its own before calling, so a
 * partly filled table works.
 */
#include "vehicle/race_link.h"

namespace {

RaceLink Link;

}  // namespace

// Replaces the whole table, so a pointer left null in the new one drops the earlier function.
void PlugRaceLink(const RaceLink& link) { Link = link; }

int RaceSlotCount() { return Link.slotCount ? Link.slotCount() : 0; }

Car* RaceSlotCar(int slot) { return Link.slotCar ? Link.slotCar(slot) : nullptr; }

// With no function plugged in, *clock stays unwritten, so callers must test the result before
// reading it.
bool RaceClockOfCars(int32_t* clock) { return Link.clock && Link.clock(clock); }

void TellRaceWallsTouched() {
  if (Link.wallsTouched) Link.wallsTouched();
}

void TellRaceObjectKnocked(const FixedVec* position, float radius) {
  if (Link.objectKnocked) Link.objectKnocked(position, radius);
}

void TellRaceCheckpointCrossed(Car* car, int checkpoint) {
  if (Link.checkpointCrossed) Link.checkpointCrossed(car, checkpoint);
}

bool RaceWatchesWrongWay() { return Link.wrongWayWatched && Link.wrongWayWatched(); }

void TellRaceLapDataFrame(Car* car) {
  if (Link.lapDataFrame) Link.lapDataFrame(car);
}

// Given null, CoarseStepFrom returns 0.
Car* RaceViewedCar() { return Link.viewedCar ? Link.viewedCar() : nullptr; }

bool RaceFreeViewActive() { return Link.freeViewActive && Link.freeViewActive(); }

bool RaceCameraDetached() { return Link.cameraDetached && Link.cameraDetached(); }

bool RaceSlotReportsDistance(const PlayerSlot* slot) {
  return Link.slotReportsDistance && Link.slotReportsDistance(slot);
}

bool RaceCarReportsDistance(const Car* car) { return Link.carReportsDistance && Link.carReportsDistance(car); }

bool RaceShowsForces() { return Link.forcesShown && Link.forcesShown(); }

bool RaceTracksMissingTextures(const Car* car) {
  return Link.missingTexturesTracked && Link.missingTexturesTracked(car);
}
