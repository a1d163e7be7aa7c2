// Runs the determinism scenario for 10,000 steps and prints the bit
// patterns of every body's state, then the wind's walk over as many steps
// and the places of a straight and a curved start grid. Built once without
// and once with optimisation; the two outputs must be the same.
#include <bit>
#include <cstdio>

#include "vehicle/physics_scenario.h"
#include "world/start_grid_object_record.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

void PrintBits(const char* name, float value) { std::printf("%s %08x\n", name, std::bit_cast<uint32_t>(value)); }

void PrintWindWalk(int steps) {
  World world;
  WindSeed = 4321;
  world.SetWind(6.5f, 2.75f);
  for (int s = 0; s < steps; ++s) world.StepWind();
  PrintBits("wind speed", world.windSpeed);
  PrintBits("wind direction", world.windDirection);
  PrintBits("wind x", world.wind[0]);
  PrintBits("wind y", world.wind[1]);
}

void PrintGridPlaces(int32_t flags) {
  const FixedVec front = {12345678, -2345678, 0};
  StartGrid grid(&front);
  grid.flags = flags;
  grid.columns = 3;
  grid.heading = 0.7f;
  grid.endX = front.x - 90 * 65536;
  grid.endY = front.y - 70 * 65536;
  grid.endHeading = 1.9f;
  for (int k = 0; k < 24; ++k) {
    FixedVec place{};
    float heading = 0.0f;
    grid.GetPlace(k, &place, &heading);
    std::printf("grid %d place %d %08x %08x %08x\n", flags, k, static_cast<uint32_t>(place.x),
                static_cast<uint32_t>(place.y), std::bit_cast<uint32_t>(heading));
  }
}

}  // namespace

int main() {
  {
    PhysicsScenario scenario;
    scenario.Run(10000);
    std::fputs(scenario.Dump().c_str(), stdout);
  }
  PrintWindWalk(10000);
  PrintGridPlaces(0);
  PrintGridPlaces(GF_CURVED | GF_MIRROR);
  return 0;
}
