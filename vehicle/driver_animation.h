// Driver and passenger animations of a car: the OccupantPose records
// (vehicle/animation.h) that Car::LoadOccupantAnims, Car::LoadOccupantAnim
// and Car::FreeOccupantAnims (vehicle/car.h) keep for the driver and up to
// four passengers, posed from the "steer" and "sit" animations under
// "data\move".
#pragma once

#include "vehicle/animation.h"

// "data\move\<name>_<code><suffix>.ban" into out (at least 64 bytes): the
// suffix is "_F" when the body is not 0 (the female body), else empty.
void MakeOccupantAnimPath(char* out, int size, const char* name, const char* code, int body);
