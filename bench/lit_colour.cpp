// Lighting runs per vertex or per triangle of every drawn mesh: LightColour
// and LightColourSpecular over a spread of unit normals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/camera.h"
#include "gfx/lit_colour.h"

namespace {

// Spreads unit normals evenly over the sphere along a spiral: each turns by the golden fraction of
// a full circle from the last, while the heights fall in equal steps.
std::vector<FixedVec> Normals(int count) {
  std::vector<FixedVec> normals(count);
  for (int i = 0; i < count; ++i) {
    // The acos makes cos(b) linear in i: with 4096 normals, y starts near 65520 and drops by 32
    // each time.
    double a = i * 0.61803398875 * 6.283185307, b = std::acos(1.0 - 2.0 * (i + 0.5) / count);
    normals[i] = {static_cast<int32_t>(std::sin(b) * std::cos(a) * 65536.0),
                  static_cast<int32_t>(std::cos(b) * 65536.0),
                  static_cast<int32_t>(std::sin(b) * std::sin(a) * 65536.0)};
  }
  return normals;
}

// The camera is static, so CurrentView may go on pointing at it after a benchmark returns. The
// ambient and hemisphere globals are set again on every call.
Camera& LitCamera() {
  static Camera camera = [] {
    Camera c{};
    c.upView = {0, 65536, 0};
    // 46341 is 65536 / sqrt(2), so this is a unit vector at 45 degrees between x and y.
    c.sunDirectionView = {46341, 46341, 0};
    c.highlightDirection1 = {0, 46341, 46341};
    c.highlightDirection2 = {0, 65536, 0};
    c.specular = 1;
    c.sunRed = c.sunGreen = c.sunBlue = 230;
    c.skyHighRed = 120, c.skyHighGreen = 150, c.skyHighBlue = 220;
    return c;
  }();
  AmbientRed = AmbientGreen = AmbientBlue = 60;
  HemisphereDiffRed = 80, HemisphereDiffGreen = 100, HemisphereDiffBlue = 140;
  return camera;
}

void BM_LightColour(benchmark::State& state) {
  CurrentView = &LitCamera();
  std::vector<FixedVec> normals = Normals(4096);
  Colour colour{180, 120, 90, 0};
  for (auto _ : state) {
    // Summing the results keeps every call in use; the unsigned sum may wrap without harm.
    uint32_t sum = 0;
    for (const FixedVec& n : normals) sum += LightColour(&n, &colour);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(normals.size()));
}
// Runs three times and reports only the aggregates, such as mean and deviation.
BENCHMARK(BM_LightColour)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LightColourSpecular(benchmark::State& state) {
  CurrentView = &LitCamera();
  std::vector<FixedVec> normals = Normals(4096);
  Colour colour{180, 120, 90, 2};
  for (auto _ : state) {
    uint32_t sum = 0;
    for (const FixedVec& n : normals) sum += LightColourSpecular(&n, &colour);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(normals.size()));
}
BENCHMARK(BM_LightColourSpecular)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
