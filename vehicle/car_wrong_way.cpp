// The wrong-way counter of a car driven backwards around the track; what
// follows from its levels is for the floors above (car_step_hooks.h).
#include "vehicle/car.h"
#include "vehicle/car_step_hooks.h"

void (*CarWrongWayHandler)(Car* car, int level) = nullptr;

namespace {

// 3, 2 or 1 when the counter went past 60, 45 or 15 in this step; else 0.
int WrongWayLevel(int32_t before, int32_t after) {
  if (before <= 60 && after > 60) return 3;
  if (before <= 45 && after > 45) return 2;
  if (before <= 15 && after > 15) return 1;
  return 0;
}

}  // namespace

void Car::CountWrongWay() {
  const int32_t before = wrongWay;
  int32_t step = 1;
  if (gear != 1) {
    const uint16_t throttle = controls.item[CC_THROTTLE];
    step = throttle > 0x4000 ? 6 : (throttle > 0x800 ? 3 : 1);
  }
  wrongWay += step;
  const int level = WrongWayLevel(before, wrongWay);
  if (level && CarWrongWayHandler) CarWrongWayHandler(this, level);
}
