// Loading the sample track through every phase: the generator writes the
// data folder once into a temporary folder, then each iteration opens the
// track and steps the loader until the world is ready.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "world/world.h"
#include "sample_data_generator.h"

namespace {

struct SampleFolder {
  std::filesystem::path folder;
  bool ready = false;
  SampleFolder() {
    folder = std::filesystem::temp_directory_path() / ("droventa_bench_world_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string command = SampleDataGenerator() + " " + folder.string() + " > /dev/null";
    ready = std::system(command.c_str()) == 0 && chdir(folder.c_str()) == 0;
  }
  ~SampleFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_LoadSampleTrack(benchmark::State& state) {
  static SampleFolder data;
  if (!data.ready) {
    state.SkipWithError("the sample data could not be generated");
    return;
  }
  const int rebuild = static_cast<int>(state.range(0));
  for (auto _ : state) {
    World* w = new World;
    int calls = 0;
    if (w->Open("HV1", nullptr, "HV", rebuild, 0, 1, 0, 0)) {
      while (w->LoadStep() == 0 && !w->loadFailed) ++calls;
    }
    benchmark::DoNotOptimize(w->objectCount);
    if (w->loadFailed || w->phase != 0) state.SkipWithError("the sample track did not load");
    delete w;
    benchmark::DoNotOptimize(calls);
  }
}
BENCHMARK(BM_LoadSampleTrack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
