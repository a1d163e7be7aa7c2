// Loading a track through every phase: the generator writes the data
// folder once into a temporary folder, then each iteration opens the track
// and steps the loader until the world is ready. Every sample track, and
// "Greenmoor" of a second folder in which the generator made it four times
// as long. goal_ratio is the goal's time over the load's CPU time (1 or
// more meets it): 10 ms for a sample track, 30 ms for the long one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "world/world.h"
#include "sample_data_generator.h"

namespace {

// A data folder of the generator, made with its options.
struct SampleFolder {
  std::filesystem::path folder;
  bool ready = false;
  SampleFolder(const char* tag, const char* options) {
    folder = std::filesystem::temp_directory_path() /
             ("droventa_bench_world_" + std::string(tag) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string command = SampleDataGenerator() + " " + folder.string() + " " + options + " > /dev/null";
    ready = std::system(command.c_str()) == 0;
  }
  ~SampleFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

struct TrackToLoad {
  const char* name;
  const char* code;
  bool longFolder;  // from the folder with the long "Greenmoor"
  const char* label;
  double goalMs;
};
const TrackToLoad kTracks[] = {
    {"HV1", "HV", false, "HV1", 10.0},
    {"Greenmoor", "GM", false, "Greenmoor", 10.0},
    {"Coastline", "CL", false, "Coastline", 10.0},
    {"Proving Ground", "PG", false, "Proving Ground", 10.0},
    {"Greenmoor", "GM", true, "Greenmoor four times as long", 30.0},
};

// Arguments: the track of kTracks, and 1 to end with the rebuild the race
// setup screen asks for.
void BM_LoadTrack(benchmark::State& state) {
  static SampleFolder usual("usual", "");
  static SampleFolder large("long", "--long-greenmoor");
  const TrackToLoad& track = kTracks[state.range(0)];
  const SampleFolder& data = track.longFolder ? large : usual;
  if (!data.ready || chdir(data.folder.c_str()) != 0) {
    state.SkipWithError("the sample data could not be generated");
    return;
  }
  const int rebuild = static_cast<int>(state.range(1));
  state.SetLabel(track.label);
  for (auto _ : state) {
    World* w = new World;
    int calls = 0;
    const int opened = w->Open(track.name, nullptr, track.code, rebuild, 0, 1, 0, 0);
    if (opened) {
      while (w->LoadStep() == 0 && !w->loadFailed) ++calls;
    }
    benchmark::DoNotOptimize(w->objectCount);
    if (!opened || w->loadFailed || w->phase != 0) state.SkipWithError("the track did not load");
    delete w;
    benchmark::DoNotOptimize(calls);
  }
  state.counters["goal_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) * track.goalMs / 1000.0,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadTrack)
    ->ArgNames({"track", "rebuild"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
