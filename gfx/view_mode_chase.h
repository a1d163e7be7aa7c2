// The chase camera of the outside views: behind the viewed car at a fixed
// distance, keeping its bearing from the car, raised by the view angle.
//
// View modes: 0 chase, 1 high chase (10 m away, 60 m up), 2 the track's TV
// cameras (the chase view stands in where no camera covers the car), 3
// driver, 4 custom; 3 and 4 are the in-car views.
#pragma once
#include "base/fixed_math.h"

// The chase distance (m): 10 in view 1, else the "View Distance" setting.
float ChaseDistance(int viewMode, float viewDistance);

// The height (m) of the chase camera above its target: 60 in view 1, else
// sin(view angle, radians) x distance.
float ChaseHeight(int viewMode, float viewAngle, float distance);

// Moves the camera for the frame. With O = target - position (16.16), a
// camera nearly straight above the target (|O.z| / 16 at least the
// horizontal length of O, rounded) stays where it is and 0 is returned.
// Otherwise O's horizontal part is scaled to the distance, the camera is
// placed at (target.x - O.x, target.y - O.y, target.z + height), dir
// becomes the unit vector (16.16) from the target to it, and 1 is returned.
int PlaceChaseCamera(const FixedVec& target, float distance, float height, FixedVec* position, FixedVec* dir);
