#include "race/surfaces_pending.h"

#include "vehicle/car.h"

int32_t AddingPlayerCar = 0;
FixedVec LayoutStartPosition = {};
float LayoutStartHeading = 0.0f;
void FlagContactCarPenalty() {}
// The least the lap timing needs: a local car times the crossing.
void CheckCarCrossing(int checkpoint, Car* car) {
  if (car && !car->remote) car->CrossCheckpoint(checkpoint);
}
