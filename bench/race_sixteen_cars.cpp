// A race of multiplayer size on one core: 16 cars with computer drivers on
// the sample track, each iteration one 10 ms step of the AI drivers, the
// world, the contacts and the physics. The goal is 30 times real time,
// 48,000 car steps per second of our own CPU; goal_ratio is the measured
// rate over it (1 or more meets it). state_hash is the moving state of
// every car after the first 1000 steps, the same in every build that
// steps the race alike.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "sample_race.h"

namespace {

constexpr int CARS = 16;
constexpr double GOAL_CAR_STEPS_PER_S = 48000.0;

void BM_RaceSixteenCars(benchmark::State& state) {
  static SampleRace r(CARS);
  if (!r.ready) {
    state.SkipWithError("the sample race could not be set up");
    return;
  }
  // The start lights and the first metres are not the race.
  static uint32_t hash = 0;
  static bool started = false;
  if (!started) {
    for (int s = 0; s < 1000; ++s) r.Step();
    hash = r.StateHash();
    started = true;
  }
  for (auto _ : state) r.Step();
  const double carSteps = static_cast<double>(state.iterations()) * CARS;
  state.counters["car_steps_per_s"] = benchmark::Counter(carSteps, benchmark::Counter::kIsRate);
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.01, benchmark::Counter::kIsRate);
  state.counters["goal_ratio"] = benchmark::Counter(carSteps / GOAL_CAR_STEPS_PER_S, benchmark::Counter::kIsRate);
  char label[32];
  std::snprintf(label, sizeof label, "state_hash %08x", hash);
  state.SetLabel(label);
}
BENCHMARK(BM_RaceSixteenCars)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
