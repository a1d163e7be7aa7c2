/*
 * Turns a car's engine speed and gear into pedal, steering and shift values, once for each call.
 */
#include "support/driving_scripts.h"

#include "support/driving_harness.h"

void ShiftingDriver::Drive(Car* car) const {
  uint16_t* item = car->controls.item;
  item[CC_THROTTLE] = Pedal(throttle);
  item[CC_BRAKE] = Pedal(brake);
  item[CC_STEER] = steer;
  const float rpm = car->engine.speed / ENGINE_RPM_TO_RAD;
  const int changing = car->shiftTimer > 0.0f;
  // Testing the item's own last value lets a press go after one step, so the next shift is a new
  // press.
  item[CC_SHIFT_UP] = !changing && !item[CC_SHIFT_UP] && rpm > upRpm && car->gear >= 2 &&
                      car->gear < car->gearSlotCount - 1;
  item[CC_SHIFT_DOWN] = !changing && !item[CC_SHIFT_DOWN] && rpm < downRpm && car->gear > 2;
}
