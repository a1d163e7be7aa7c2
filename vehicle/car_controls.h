// CarControls: the control record of a car.
//
// Sixteen unsigned 16-bit items, written by the local player's control
// sampling, the AI drivers, remote position packets and replays, and read
// by the car's step. Pedals are fractions of 65535.
#pragma once
#include <cstdint>

// Item numbers.
enum CarControlItem : int {
  CC_STEER = 0,          // 0x8000 straight ahead
  CC_THROTTLE = 1,       // 0..65535
  CC_BRAKE = 2,          // 0..65535
  CC_SHIFT_UP = 3,       // held level
  CC_SHIFT_DOWN = 4,     // held level
  CC_IGNITION = 5,       // edge: starts or stops the engine
  CC_RESET = 6,          // reset request
  CC_HEADLIGHTS = 7,     // edge: toggles the headlights
  CC_AUTO_SHIFT = 8,     // edge: toggles automatic shifting
  CC_HORN = 9,
  CC_FLASH = 10,         // headlight flash
  CC_CLUTCH = 11,        // 0..65535
  CC_HANDBRAKE = 12,     // 0..65535
  CC_INDICATORS = 13,    // edge: indicator command 1..4
  CC_GEAR = 14,          // selected gear slot, 255 none
  CC_LOOK = 15,          // driver look value
  CC_ITEM_COUNT = 16,
};

struct CarControls {
  uint16_t item[CC_ITEM_COUNT];

  // Steer straight ahead, no gear selected, everything else 0.
  void Reset() {
    for (uint16_t& v : item) v = 0;
    item[CC_STEER] = 0x8000;
    item[CC_GEAR] = 255;
  }
};
