// A car shown alone, in the garage and the race set-up preview: it is
// stepped by itself to the present frame time, so that its suspension
// settles and its wheels stand on the ground as they do on the track.
#include "base/game_clock.h"
#include "vehicle/car.h"
#include "vehicle/world_link.h"

namespace {

constexpr int32_t ALONE_STEP_MS = 10;   // one physics step
constexpr int32_t ALONE_MOST_LAG = 100; // ms caught up at most, after a hidden or slow frame
constexpr float ALONE_STEP_S = 0.01f;

}  // namespace

void Car::SimulateAlone() {
  aloneClock += FrameMs;
  if (aloneSteppedTime < aloneClock - ALONE_MOST_LAG) aloneSteppedTime = aloneClock - ALONE_MOST_LAG;
  const float gravity = WorldGravity();
  while (aloneSteppedTime < aloneClock) {
    BeginStep(ALONE_STEP_S);
    CollideSegments(this, ALONE_STEP_S, 0);
    Step(ALONE_STEP_S, gravity);
    aloneSteppedTime += ALONE_STEP_MS;
    ++stepCounter;
  }
}
