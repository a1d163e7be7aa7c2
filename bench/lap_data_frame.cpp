// The cost per physics step of the lap data output: one car of model 0
// driving at part throttle in first gear on the ground plane; each
// iteration fills one 192-byte frame of its state (controls, motion,
// orientation and the four wheel blocks with the forces turned into the
// car's axes) and appends it to an open file, as each step of a lap does.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/binary_file.h"
#include "base/language.h"
#include "vehicle/car_class_presets.h"
#include "race/lap_data_file.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"

namespace {

void LapDataFrame(benchmark::State& state) {
  BindLanguageSlots();
  InitCarClasses();
  InitGripTable();
  BuildTyreCurves();
  Car car;
  if (!car.Load(CarDefinitionNames[0], "BE", 0, -1, 0, nullptr, 0, nullptr, "BEN 001", 0, 0, "")) {
    state.SkipWithError("model 0 does not load");
    return;
  }
  car.PlaceOnGround(0.0f, 0);
  car.drivingOptions |= DRIVE_AUTO_CLUTCH;
  car.controls.item[CC_IGNITION] = 1;
  car.controls.item[CC_GEAR] = 2;
  car.controls.item[CC_THROTTLE] = 12000;
  ActiveSet set{};
  set.Clear();
  set.Add(&car);
  set.MakeCurrent();
  for (int i = 0; i < 100; ++i) set.Step(1);
  car.lapDataFile.file = std::tmpfile();
  car.lapDataState = LAP_DATA_WRITING;
  for (auto _ : state) WriteLapDataFrame(&car);
  state.SetBytesProcessed(state.iterations() * LAP_DATA_FRAME_SIZE);
  CloseBinaryFile(&car.lapDataFile);
  car.lapDataState = LAP_DATA_OFF;
  ActiveSet::ClearCurrent();
}

}  // namespace

BENCHMARK(LapDataFrame);
