// Simulated race seconds per wall second with 15 computer drivers on the
// sample track; each iteration is one 10 ms step of the AI drivers, the
// world and the physics, as the session runs it.
#include <benchmark/benchmark.h>

#include "sample_race.h"

namespace {

void BM_AiRaceFifteenCars(benchmark::State& state) {
  static SampleRace r(15);
  if (!r.ready) {
    state.SkipWithError("the sample race could not be set up");
    return;
  }
  // The start lights and the first metres are not the race.
  static bool started = false;
  if (!started) {
    for (int s = 0; s < 1000; ++s) r.Step();
    started = true;
  }
  for (auto _ : state) r.Step();
  state.counters["race_s_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.01, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AiRaceFifteenCars)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
