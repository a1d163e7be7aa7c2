// Car steps per second of the physics world step on the ground plane: 1, 4
// and 16 cars of model 0 far apart, 16 cars packed 3 m apart, and 16 cars
// in the coarse mode of distant remote cars. Every car drives at part
// throttle in first gear so that its wheels, engine and tyres are busy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/language.h"
#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "race/race.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "world/world.h"

namespace {

void RunCars(benchmark::State& state, float spacing, int coarse) {
  const int n = static_cast<int>(state.range(0));
  BindLanguageSlots();
  InitCarClasses();
  InitGripTable();
  BuildTyreCurves();
  CurrentWorld = nullptr;
  CurrentRace = nullptr;
  std::vector<std::unique_ptr<Car>> cars;
  ActiveSet set{};
  set.Clear();
  for (int i = 0; i < n; ++i) {
    auto car = std::make_unique<Car>();
    if (!car->Load(CarDefinitionNames[0], "BE", 0, -1, 0, nullptr, 0, nullptr, "BEN 001", 0, 0, "")) {
      state.SkipWithError("model 0 does not load");
      return;
    }
    car->position = FixedVec{SimRound(static_cast<float>(i % 4) * spacing * 65536.0f),
                             SimRound(static_cast<float>(i / 4) * spacing * 65536.0f), 0};
    car->PlaceOnGround(0.0f, 0);
    car->coarseStep = static_cast<uint8_t>(coarse);
    car->drivingOptions |= DRIVE_AUTO_CLUTCH;
    car->controls.item[CC_IGNITION] = 1;
    car->controls.item[CC_GEAR] = 2;
    car->controls.item[CC_THROTTLE] = 12000;
    set.Add(car.get());
    cars.push_back(std::move(car));
  }
  set.MakeCurrent();
  for (int i = 0; i < 100; ++i) set.Step(1);
  for (auto _ : state) set.Step(1);
  state.SetItemsProcessed(state.iterations() * n);
  ActiveSet::ClearCurrent();
}

void CarsFarApart(benchmark::State& state) { RunCars(state, 100.0f, 0); }
void CarsPacked(benchmark::State& state) { RunCars(state, 3.0f, 0); }
void CarsCoarse(benchmark::State& state) { RunCars(state, 100.0f, 1); }

}  // namespace

BENCHMARK(CarsFarApart)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(CarsPacked)->Arg(16);
BENCHMARK(CarsCoarse)->Arg(16);
