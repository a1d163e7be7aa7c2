// One remote car's position packet that corrects its pose 150 or 30 steps
// in the past: the catch-up re-simulation of that many car steps on the
// ground plane. The goal of the 30-step catch-up is 0.25 ms of our own
// CPU; goal_ratio is that time over the measured one (1 or more meets it).
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/program_mode.h"
#include "base/language.h"
#include "net/position_packet.h"
#include "vehicle/car_class_presets.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "world/world.h"

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void ResimulateFromPacket(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  BindLanguageSlots();
  InitCarClasses();
  InitGripTable();
  BuildTyreCurves();
  CurrentWorld = nullptr;
  CurrentRace = nullptr;
  ProgramMode = MODE_NORMAL;
  Car car;
  if (!car.Load(CarDefinitionNames[0], "BE", 0, -1, 0, nullptr, 0, nullptr, "BEN 001", 0, 0, "")) {
    state.SkipWithError("model 0 does not load");
    return;
  }
  car.PlaceOnGround(0.0f, 0);
  car.remote = 1;
  car.stepCounter = 1000;
  const FixedVec start = car.position;
  PositionPacket k{};
  uint8_t* b = k.bytes;
  b[1] = 3;
  b[2] = 0x00;
  b[3] = 0x80;
  b[17] = 0x7F, b[16] = 0xFF;  // right axis +x
  b[25] = 0x7F, b[24] = 0xFF;  // forward axis +y
  const float speed = 20.0f;
  uint32_t bits;
  std::memcpy(&bits, &speed, 4);
  Put32(b + 28, bits);
  Put32(b + 32, PackDirection(FloatVec{0.0f, 1.0f, 0.0f}));
  Put32(b + 40, PackDirection(FloatVec{0.0f, 0.0f, 1.0f}));
  b[49] = 200;
  for (auto _ : state) {
    state.PauseTiming();
    FixedVec p = start;
    p.y += 3 << 16;
    Put32(b + 4, static_cast<uint32_t>(p.x));
    Put32(b + 8, static_cast<uint32_t>(p.y));
    Put32(b + 12, static_cast<uint32_t>(p.z));
    car.position = start;
    state.ResumeTiming();
    ApplyPositionPacket(&car, &k, car.stepCounter - steps, 1);
  }
  state.SetItemsProcessed(state.iterations() * steps);
  if (steps == 30) {
    state.counters["goal_ratio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.25e-3, benchmark::Counter::kIsRate);
  }
}

}  // namespace

BENCHMARK(ResimulateFromPacket)->ArgName("steps")->Arg(150)->Arg(30)->Unit(benchmark::kMicrosecond);
