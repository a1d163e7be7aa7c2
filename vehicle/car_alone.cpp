// A car shown alone, in the garage and the race set-up preview: it is
// stepped by itself to the present frame time, so that its suspension
// settles and its wheels stand on the ground as they do on the track.
#include "app/frame_loop.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

constexpr int32_t ALONE_STEP_MS = 10;   // one physics step
constexpr int32_t ALONE_MOST_LAG = 100; // ms caught up at most, after a hidden or slow frame
constexpr float ALONE_STEP_S = 0.01f;
constexpr float NO_WORLD_GRAVITY = -9.81f;  // m/s^2 along z

}  // namespace

void Car::SimulateAlone() {
  aloneClock += FrameMs;
  if (aloneSteppedTime < aloneClock - ALONE_MOST_LAG) aloneSteppedTime = aloneClock - ALONE_MOST_LAG;
  const float gravity = CurrentWorld ? CurrentWorld->gravity : NO_WORLD_GRAVITY;
  while (aloneSteppedTime < aloneClock) {
    BeginStep(ALONE_STEP_S);
    CollideSegments(this, ALONE_STEP_S, 0);
    Step(ALONE_STEP_S, gravity);
    aloneSteppedTime += ALONE_STEP_MS;
    ++stepCounter;
  }
}
