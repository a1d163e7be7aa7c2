// CRC-32 over a 64 KB block, the size of the larger blocks the program
// checks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/crc32.h"

static void BM_AddCrcBytes64K(benchmark::State& state) {
  BuildCrcTable();
  std::vector<uint8_t> block(64 * 1024);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 131u + 7u);
  for (auto _ : state) {
    uint32_t crc = AddCrcBytes(0, block.data(), static_cast<int>(block.size()));
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_AddCrcBytes64K);
