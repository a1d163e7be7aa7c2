// Driver and passenger animations of a car: the OccupantPose records
// (vehicle/animation.h) that Car::LoadOccupantAnims, Car::LoadOccupantAnim
// and Car::FreeOccupantAnims (vehicle/car.h) keep for the driver and up to
// four passengers, posed from the "steer" and "sit" animations under
// "data\move".
#pragma once

#include "base/fixed_math.h"
#include "vehicle/animation.h"

struct Helmet;

// "data\move\<name>_<code><suffix>.ban" into out (at least 64 bytes): the
// suffix is "_F" when the body is not 0 (the female body), else empty.
void MakeOccupantAnimPath(char* out, int size, const char* name, const char* code, int body);

// The seam through which the car drawing draws a seated person once it has
// placed and posed it: the figure's mesh of the level drawn skinned by the
// pose's bones under the view transform (the figure's place in view
// space), then, when the figure's skeleton has SKELETON_WEARS_HELMET and a
// helmet is given, the helmet's mesh of the same level at the head (the
// first bone) turned half a turn about z. A level without a mesh draws
// nothing.
void DrawOccupant(const OccupantPose* pose, int level, const FixedTransform* view, const Helmet* helmet);
