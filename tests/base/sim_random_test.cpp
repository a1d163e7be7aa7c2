// The simulation's own random source steps as seed x 5 + 1 in 16 bits and
// leaves the shared RandomSeed alone.
#include "base/sim_random.h"

#include <gtest/gtest.h>

#include "base/game_clock.h"

TEST(SimRandom, StepsAsFiveTimesPlusOneIn16BitsApartFromTheSharedSeed) {
  const struct { uint16_t from, to; } cases[] = {{0, 1}, {1, 6}, {13107, 0}, {65535, 65532}, {20000, 34465}};
  const int32_t shared = RandomSeed = 4242;
  for (const auto& c : cases) {
    SimRandomSeed = c.from;
    EXPECT_EQ(NextSimRandom(), c.to) << c.from;
    EXPECT_EQ(SimRandomSeed, c.to);
  }
  EXPECT_EQ(RandomSeed, shared);
}
