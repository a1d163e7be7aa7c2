// The engine's torque model, called several times per 10 ms car step, and
// the class limits with their 255-point scan, run when a setup is applied.
#include <benchmark/benchmark.h>

#include "vehicle/car_class_presets.h"
#include "vehicle/engine.h"

static void BM_EngineTorqueAtSpeed(benchmark::State& state) {
  InitCarClasses();
  Engine engine;
  engine.ApplyClassLimits(0);
  float w = 100.0f;
  for (auto _ : state) {
    float t = engine.DriveTorque(w) + engine.FrictionTorque(w);
    benchmark::DoNotOptimize(t);
    w = w < 700.0f ? w + 1.0f : 100.0f;
  }
}
BENCHMARK(BM_EngineTorqueAtSpeed);

static void BM_EngineFreeStep(benchmark::State& state) {
  InitCarClasses();
  Engine engine;
  engine.flags = ENGINE_FLAG_TURBO;
  engine.ApplyClassLimits(0);
  engine.Start();
  engine.throttle = 1.0f;
  engine.driveRatio = 0.0f;
  for (auto _ : state) {
    float t = engine.StepFree(0.01f);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_EngineFreeStep);

static void BM_EngineApplyClassLimits(benchmark::State& state) {
  InitCarClasses();
  Engine engine;
  engine.flags = ENGINE_FLAG_TURBO;
  for (auto _ : state) {
    engine.ApplyClassLimits(0);
    benchmark::DoNotOptimize(engine.maximumPower);
  }
}
BENCHMARK(BM_EngineApplyClassLimits);
