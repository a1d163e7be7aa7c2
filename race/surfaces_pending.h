// Race-session calls the track surfaces make, until the session is built.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"

class Car;

// 1 while a car joins a running race; start places then give the layout's start.
extern int32_t AddingPlayerCar;
// The loaded layout's start position (16.16 m) and heading (radians),
// valid while LayoutCheckpoints.autocrossStart is set.
extern FixedVec LayoutStartPosition;
extern float LayoutStartHeading;
// Flags a stop-go penalty on the car whose contacts the physics step collects.
void FlagContactCarPenalty();
// The car crossed the checkpoint (1 the finish line): a local car's
// Car::CrossCheckpoint; nothing for a remote car.
void CheckCarCrossing(int checkpoint, Car* car);
