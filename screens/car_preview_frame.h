// Where a screen shows its preview car: a frame of the screen, and the
// point the preview camera looks at so that the car stands in the middle of
// that frame whatever way it is turned.
#pragma once
#include "base/fixed_math.h"

class Car;

// A rectangle of the screen, screen units (x0 < x1, y0 < y1, y down).
struct ScreenFrame {
  float x0, y0, x1, y1;
};

// The target for DrawCarPreview with this heading (1/65536 of a turn),
// distance (m) and view-plane scale that puts the car's centre of mass at
// the middle of the frame: the car's position moved across the view by the
// frame centre's offset from the screen centre, scaled to the view's width
// at the distance. On a wide screen the interface's units are three times
// the view's across. The car's position itself when the screen has no size.
FixedVec PreviewTargetInFrame(const Car& car, int heading, float distance, float fovScale, const ScreenFrame& frame);
