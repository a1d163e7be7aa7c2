// The software rasteriser while textures are built: 256 x 256 images filled
// with rows of small triangles (a glyph atlas's worth).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/flat_mesh_vertex.h"
#include "platform/d3d_types.h"
#include "gfx/software_fill.h"

namespace {

// Times triangle filling and whole-surface clearing on a 256 x 256 image of 16-bit pixels. Both
// benchmarks aim the global fill target at a local vector, so the pointer, pitch and size must be
// set before the first call. The triangle corners also travel through globals, written just before
// each fill.
void BM_FillTriangles(benchmark::State& state) {
  std::vector<uint16_t> image(256 * 256);
  FillPixels = image.data();
  // The pitch is in bytes: 256 pixels of 2 bytes.
  FillPitch = 512;
  ScreenWidth = ScreenHeight = 256;
  ClipRowTop = 0;
  ClipRowBottom = 256;
  int triangles = 0;
  for (auto _ : state) {
    for (int cy = 0; cy < 16; ++cy)
      for (int cx = 0; cx < 16; ++cx) {
        // A cell is 64 quarter pixels, or 16 pixels, wide, so 16 x 16 cells cover the image. The
        // corner offsets run from 1 to 62, which keeps each triangle inside its own cell.
        int x = cx * 64, y = cy * 64;  // quarter pixels
        TriX[0] = x + 2, TriY[0] = y + 1;
        TriX[1] = x + 5, TriY[1] = y + 62;
        TriX[2] = x + 61, TriY[2] = y + 40;
        FillTriangle(0xFFFF);
        ++triangles;
      }
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(triangles);
}
BENCHMARK(BM_FillTriangles)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ClearSurface(benchmark::State& state) {
  std::vector<uint16_t> image(256 * 256);
  FillPixels = image.data();
  FillPitch = 512;
  ScreenWidth = ScreenHeight = 256;
  for (auto _ : state) {
    ClearSurface(0x1234);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()) * 2);
}
BENCHMARK(BM_ClearSurface)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
