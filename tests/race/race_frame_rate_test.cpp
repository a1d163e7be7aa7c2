// A race is the same whatever the frame rate: the same start stepped with
// 10, 20 or 30 ms frames, while the frame loop, the sound mixer and the
// radio draw from the shared random seed as often as their own pace asks,
// reaches the same state at the same race clock.
#include <gtest/gtest.h>

#include <cstring>

#include "base/game_clock.h"
#include "base/sim_random.h"
#include "race/race.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

void Mix(uint64_t* h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    *h ^= p[i];
    *h *= 1099511628211ull;
  }
}

// FNV-1a over the bits of every car's motion and engine and the wind.
uint64_t RaceStateHash() {
  uint64_t h = 1469598103934665603ull;
  const Race* race = CurrentRace;
  for (int i = 0; i < race->playerCount; ++i) {
    const Car* car = race->slots[i].car;
    if (!car) continue;
    Mix(&h, &car->position, sizeof car->position);
    Mix(&h, &car->orientation, sizeof car->orientation);
    Mix(&h, &car->velocity, sizeof car->velocity);
    Mix(&h, &car->angularMomentum, sizeof car->angularMomentum);
    Mix(&h, &car->engine.speed, sizeof car->engine.speed);
    Mix(&h, &car->gear, sizeof car->gear);
  }
  const World* w = CurrentWorld;
  Mix(&h, &w->windSpeed, sizeof w->windSpeed);
  Mix(&h, &w->windDirection, sizeof w->windDirection);
  Mix(&h, w->wind, sizeof w->wind);
  Mix(&h, &WindSeed, sizeof WindSeed);
  return h;
}

struct Pace {
  int frameMs;
  int otherDraws;  // shared-seed draws of the frame loop, mixer and radio per frame
};

// The race clock at which the states are compared: past the start lights,
// the computer drivers' start and some laps' worth of their driving.
constexpr int32_t kCompareClock = 1800;

// A race of the held local car and three computer drivers, with wind,
// stepped at the pace to kCompareClock; its state hash there.
uint64_t RunAtPace(const Pace& pace) {
  SessionRig rig;
  rig.frameMs = pace.frameMs;
  rig.MakeRace(3);
  for (int i = 0; i < 3; ++i) EXPECT_GE(rig.AddAiPlayer(), 0);
  EXPECT_TRUE(rig.LoadWorld());
  // What the lobby leaves for the start; the shared seed is then moved by
  // what runs beside the race.
  RandomSeed = 1;
  SimRandomSeed = 1;
  WindSeed = 4321;
  EXPECT_NE(rig.Start(), nullptr);
  rig.HoldStill();
  for (int f = 0; f < 100000 && rig.RaceClock() < kCompareClock; ++f) {
    for (int d = 0; d < pace.otherDraws; ++d) RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
    rig.Frame();
  }
  EXPECT_EQ(rig.RaceClock(), kCompareClock) << pace.frameMs;
  EXPECT_NE(CurrentWorld->windSpeed, 0.0f);
  return RaceStateHash();
}

}  // namespace

TEST(RaceDeterminism, FrameRatesAndOtherRandomDrawsGiveTheSameRace) {
  const Pace paces[] = {{10, 1}, {20, 1}, {30, 4}, {10, 9}};
  const uint64_t first = RunAtPace(paces[0]);
  for (const Pace& p : paces) EXPECT_EQ(RunAtPace(p), first) << p.frameMs << " ms, " << p.otherDraws << " draws";
}
