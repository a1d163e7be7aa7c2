// Simulated race seconds per wall second with 15 computer drivers on the
// sample track: the generator writes the data folder once into a temporary
// folder, the track is loaded, 15 cars of model 0 line up in pairs behind
// the start line and race; each iteration is one 10 ms step of the AI
// drivers, the world and the physics, as the session runs it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/game_clock.h"
#include "base/language.h"
#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "world/ai_driver.h"
#include "world/track_path.h"
#include "world/world.h"
#include "sample_data_generator.h"

namespace {

constexpr int CARS = 15;

struct SampleRace {
  std::filesystem::path folder;
  World world;
  Race race;
  ActiveSet set{};
  bool ready = false;

  SampleRace() {
    folder = std::filesystem::temp_directory_path() / ("droventa_bench_ai_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (std::system((SampleDataGenerator() + " " + folder.string() + " > /dev/null").c_str()) != 0) return;
    if (chdir(folder.c_str()) != 0) return;
    BindLanguageSlots();
    InitCarClasses();
    InitGripTable();
    BuildTyreCurves();
    BuildTrigTables();
    if (!world.Open("HV1", nullptr, "HV", 0, 0, 1, 0, 0)) return;
    while (world.LoadStep() == 0 && !world.loadFailed) {
    }
    TrackPath* path = world.drivingPath;
    if (world.loadFailed || !path || path->nodeCount < 2 * CARS) return;
    CurrentRace = &race;
    race.laps = 100;
    RaceLaps = 100;
    race.aiSkill = 4;
    set.Clear();
    const int n = path->nodeCount;
    for (int i = 0; i < CARS; ++i) {
      Car* car = new Car();
      if (!car->Load(CarDefinitionNames[0], "BE", 0, -1, 0, nullptr, 0, nullptr, "BEN 001", 0, 0, "")) return;
      car->ApplyPlayerFlags(DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH);
      const PathNode& node = path->nodes[((n - 3 - 3 * i) % n + n) % n];
      const float lateral = i % 2 ? 3.0f : -3.0f;
      car->position = node.AcrossPoint(lateral);
      car->PlaceOnGround(SimAtan2(-node.direction[0], node.direction[1]), 0);
      car->ResetRaceState();
      car->StartTiming();
      car->engine.Start();
      PlayerSlot& slot = race.slots[race.playerCount++];
      slot.car = car;
      slot.info.kind = PK_AI_LOCAL;
      AiDriver* ai = new AiDriver();
      std::snprintf(ai->name, sizeof ai->name, "Bench %d", i + 1);
      std::snprintf(ai->carName, sizeof ai->carName, "%s", car->carCode);
      ai->car = car;
      ai->Reset();
      slot.ai = ai;
      set.Add(car);
    }
    world.PrepareStart();
    RandomSeed = 1;
    ready = true;
  }

  void Step() {
    StepAiDrivers();
    world.Step();
    set.MakeCurrent();
    set.Step(1);
    ++race.raceClock;
  }

  ~SampleRace() {
    race.FreePlayerSlots();
    if (CurrentRace == &race) CurrentRace = nullptr;
    ActiveSet::ClearCurrent();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_AiRaceFifteenCars(benchmark::State& state) {
  static SampleRace r;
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
