// A follower finding its place on a long path and stepping round it: the
// exclusive-or lists make each node step cost only the objects it changes.
#include <benchmark/benchmark.h>

#include <memory>

#include "world/follower.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr int NODES = 2000;        // a 5 km lap of 2.5 m nodes
constexpr int CHANGES = 8;         // objects changed per node
constexpr int32_t M = 65536;

void BuildPath(World* w) {
  w->configCount = 1;
  w->configs = new TrackConfig[1];
  w->config = 1;
  TrackPath& p = w->configs[0].path;
  p.flags = PATH_CLOSED | PATH_DRIVING;
  p.nodeCount = NODES;
  p.nodes = new PathNode[NODES];
  for (int i = 0; i < NODES; ++i) {
    PathNode& n = p.nodes[i];
    n.centre = FixedVec{i * 5 * M / 2, 0, 0};
    n.direction[0] = 1.0f;
    n.outerLow = -10.0f;
    n.outerHigh = 10.0f;
    ObjectIdList& l = n.visibilityChanges[i % 3];
    l.count = CHANGES;
    l.entries = new ObjectIdEntry[CHANGES];
    for (int k = 0; k < CHANGES; ++k) l.entries[k] = {static_cast<int16_t>((i * 7 + k * 131) % 16000), 0x5A, 0};
  }
  w->SetCurrentPaths();
}

}  // namespace

static void BM_FollowerFindPositionAtLapEnd(benchmark::State& state) {
  World w;
  BuildPath(&w);
  CurrentWorld = &w;
  auto f = std::make_unique<Follower>();
  FixedVec point = {(NODES - 1) * 5 * M / 2 + M, 0, 0};
  for (auto _ : state) {
    FollowerFindPosition(f.get(), &point);
    benchmark::DoNotOptimize(f->node);
  }
  CurrentWorld = nullptr;
}
BENCHMARK(BM_FollowerFindPositionAtLapEnd);

static void BM_FollowerStepOneLap(benchmark::State& state) {
  World w;
  BuildPath(&w);
  CurrentWorld = &w;
  auto f = std::make_unique<Follower>();
  FixedVec start = {M, 0, 0};
  FollowerFindPosition(f.get(), &start);
  for (auto _ : state) {
    for (int i = 0; i < NODES; ++i) f->MoveForward();
    benchmark::DoNotOptimize(f->planes[0][0]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * NODES);
  CurrentWorld = nullptr;
}
BENCHMARK(BM_FollowerStepOneLap);
