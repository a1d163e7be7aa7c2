// Wheel force evaluations per second: the fine mode runs 20 times per wheel
// and 10 ms car step, the coarse mode once. Each scene keeps a wheel
// rolling on flat ground with a little drive slip, in the sticky range and
// in the slip range.
#include <benchmark/benchmark.h>

#include "base/sim_math.h"
#include "vehicle/axle.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "vehicle/tyre_force.h"
#include "vehicle/wheel.h"

namespace {

// A 0.3 m tyre with contact tables that grow with the square root of the
// deflection.
void SetUpAxle(Axle* axle) {
  axle->tyreWidth = 0.205f;
  axle->aspectRatio = 0.55f;
  axle->rimRadius = 0.19f;
  axle->rimWidth = 0.165f;
  axle->tyrePressure = 2.0e5f;
  axle->BuildGeometry(0.0f, 0, nullptr, AXLE_SIMPLE, 1);
  for (int k = 0; k < AXLE_CONTACT_STEPS; ++k) {
    const float x = static_cast<float>(k + 1) * axle->radiusStep;
    axle->contactArea[k] = axle->treadWidth * 2.0f * SimSqrt(2.0f * axle->tyreRadius * x) * 0.4f;
    axle->contactPressure[k] = axle->tyrePressure;
  }
}

void SetUpWheel(Wheel* wheel, const Axle& axle, float angularVelocity) {
  wheel->suspensionStiffness = 40000.0f;
  wheel->bumpDamping = 2500.0f;
  wheel->reboundDamping = 3500.0f;
  wheel->rotationalInertia = 1.2f;
  wheel->mass = 15.0f;
  wheel->maximumTravel = 0.15f;
  wheel->axleIndex = WHEEL_FRONT_AXLE;
  wheel->steeringAxis = {0.0f, 0.0f, 1.0f};
  wheel->spinAxis = {1.0f, 0.0f, 0.0f};
  wheel->centreOffset = {0.0f, 0.0f, -axle.tyreRadius};
  wheel->suspensionDirection = {0.0f, 0.0f, 1.0f};
  wheel->steerAngle = 0.02f;
  wheel->contactFound = 1;
  wheel->normals[2] = {0.0f, 0.0f, 1.0f};
  wheel->weights[2] = 1.2f;
  wheel->compression = 0.05f;
  wheel->angularVelocity = angularVelocity;
}

void RunWheel(benchmark::State& state, bool coarse, float angularVelocity) {
  BuildTyreCurves();
  InitGripTable();
  Axle axle;
  SetUpAxle(&axle);
  Wheel wheel;
  SetUpWheel(&wheel, axle, angularVelocity);
  const FloatMatrix R{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  const float h = coarse ? 0.01f : 0.0005f;
  const float speed = angularVelocity * axle.tyreRadius * 0.98f;
  FloatVec pivot{0.0f, 0.0f, axle.tyreRadius - 0.01f};
  float aligning = 0.0f;
  int i = 0;
  for (auto _ : state) {
    // The pivot moves forward and starts over every 2000 calls, so the
    // wheel keeps rolling at a steady slip.
    pivot.y = static_cast<float>(i) * speed * h;
    wheel.angularVelocity = angularVelocity;
    if (coarse) {
      TyreForceCoarse(&wheel, &axle, R, pivot, 50.0f, 1, 1, h, 1.0f / h, -9.81f, 0, h * 50.0f / 1000.0f);
    } else {
      TyreForce(&wheel, &axle, R, pivot, 50.0f, &aligning, 1, 1, h, 1.0f / h, -9.81f, 0, h * 50.0f / 1000.0f);
    }
    benchmark::DoNotOptimize(wheel.force);
    i = i < 2000 ? i + 1 : 0;
    if (i == 0) wheel.contactCentre = wheel.anchorPoint = FloatVec{0.0f, 0.0f, 0.0f};
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_TyreForceFineSticky(benchmark::State& state) { RunWheel(state, false, 2.0f); }
BENCHMARK(BM_TyreForceFineSticky);

static void BM_TyreForceFineBlend(benchmark::State& state) { RunWheel(state, false, 4.5f); }
BENCHMARK(BM_TyreForceFineBlend);

static void BM_TyreForceFineSlip(benchmark::State& state) { RunWheel(state, false, 60.0f); }
BENCHMARK(BM_TyreForceFineSlip);

static void BM_TyreForceCoarse(benchmark::State& state) { RunWheel(state, true, 60.0f); }
BENCHMARK(BM_TyreForceCoarse);
