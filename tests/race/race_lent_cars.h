// Tests that lend their own cars to a Race: the race deletes the cars of
// its slots when it goes, so the slots are emptied first. Declare the guard
// after the race.
#pragma once
#include "race/race.h"

class RaceLentCars {
 public:
  explicit RaceLentCars(Race& race) : race_(race) {}
  ~RaceLentCars() {
    for (PlayerSlot& slot : race_.slots) slot.car = nullptr, slot.ai = nullptr;
  }
  RaceLentCars(const RaceLentCars&) = delete;
  RaceLentCars& operator=(const RaceLentCars&) = delete;

 private:
  Race& race_;
};
