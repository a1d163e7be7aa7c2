// The hot fixed-point operations: matrix products, rotations from the
// tables, transforms and normalising.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/fixed_math.h"

namespace {

// The static's initialiser runs once per process, so whichever benchmark comes first builds the
// tables and the later ones reuse them.
void Prepare() {
  static const bool ready = [] {
    BuildTrigTables();
    InitMathConstants();
    return true;
  }();
  (void)ready;
}

// Pseudo-random points from a fixed seed, so every run and every benchmark works on the same data.
std::vector<FixedVec> Points(int count) {
  std::vector<FixedVec> points(count);
  uint32_t seed = 12345;
  for (FixedVec& p : points) {
    seed = seed * 1664525u + 1013904223u;
    // The signed shift keeps the sign and leaves 24 bits: x and y lie within 128 units of zero at
    // 65536 to the unit. The shift by 12 below keeps z within 8.
    p.x = static_cast<int32_t>(seed) >> 8;
    seed = seed * 1664525u + 1013904223u;
    p.y = static_cast<int32_t>(seed) >> 8;
    seed = seed * 1664525u + 1013904223u;
    p.z = static_cast<int32_t>(seed) >> 12;
  }
  return points;
}

void BM_MulMatrix(benchmark::State& state) {
  Prepare();
  // Both rotations are built before the loop, so only the product is timed.
  FixedMatrix a, b, out;
  RotationZXY(&a, 1000, 2000, 3000);
  RotationZXY(&b, 4000, 5000, 6000);
  for (auto _ : state) {
    MulMatrix(&a, &b, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_MulMatrix);

void BM_RotationZXY(benchmark::State& state) {
  Prepare();
  FixedMatrix out;
  int angle = 0;
  for (auto _ : state) {
    RotationZXY(&out, angle, angle * 3, angle * 7);
    benchmark::DoNotOptimize(out);
    angle += 17;
  }
}
BENCHMARK(BM_RotationZXY);

void BM_ApplyTransform(benchmark::State& state) {
  Prepare();
  FixedTransform t;
  RotationZXY(&t.matrix, 1000, 2000, 3000);
  SetVec(&t.position, 100 * 65536, -50 * 65536, 3 * 65536);
  std::vector<FixedVec> points = Points(1024), out(1024);
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) ApplyTransform(&t, &points[i], &out[i]);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts 1024 points per iteration, which makes the reported rate one of points, not of passes
  // over the array.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_ApplyTransform);

void BM_ApplyInverseTransform(benchmark::State& state) {
  Prepare();
  FixedTransform t;
  // The same transform and points as in BM_ApplyTransform, so the two rates compare directly.
  RotationZXY(&t.matrix, 1000, 2000, 3000);
  SetVec(&t.position, 100 * 65536, -50 * 65536, 3 * 65536);
  std::vector<FixedVec> points = Points(1024), out(1024);
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) ApplyInverseTransform(&t, &points[i], &out[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_ApplyInverseTransform);

void BM_NormaliseVec(benchmark::State& state) {
  Prepare();
  const std::vector<FixedVec> points = Points(1024);
  std::vector<FixedVec> work(points.size());
  for (auto _ : state) {
    // NormaliseVec works in place, so the points are restored each time; otherwise every pass
    // after the first would be given vectors already normalised. The copy is timed too, but work
    // already has the size and needs no allocation.
    work = points;
    for (FixedVec& v : work) NormaliseVec(&v);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_NormaliseVec);

void BM_BuildTrigTables(benchmark::State& state) {
  // Calls the builder directly, because Prepare would do the work only once.
  for (auto _ : state) {
    BuildTrigTables();
    benchmark::DoNotOptimize(SinTable[12345]);
  }
}
BENCHMARK(BM_BuildTrigTables)->Unit(benchmark::kMillisecond);

}  // namespace
