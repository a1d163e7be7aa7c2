// Body steps per second of the physics world step: 1, 16 and 64 box
// bodies, resting on the ground or tumbling in the air.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/sim_math.h"
#include "vehicle/active_set.h"
#include "vehicle/physics_body.h"
#include "world/world.h"

namespace {

// Steps a set of identical boxes and reports body steps per second. RunScene sets up a world,
// fills an ActiveSet with bodies, lets them run for 200 untimed steps and then times single steps.
// The vector owns the bodies while the set is given plain pointers, so the bodies must outlive the
// stepping. The current world and current set are globals, cleared at the end before the locals
// they refer to are destroyed.
struct BenchBody : PhysicsBody {
  ~BenchBody() override { FreeHull(); }
};

PhysicsHull Box(float h) {
  PhysicsHull hull{};
  hull.pointCount = 8;
  // Bits 0, 1 and 2 of the index choose the sign of x, y and z: point 5 (binary 101) is (h, -h,
  // h). The face table relies on this numbering.
  for (int i = 0; i < 8; ++i) hull.points[i] = FloatVec{(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
  // Two triangles per cube face, wound so that their normals point outwards. The first pair uses
  // points 0 to 3, the side at z = -h.
  const int32_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  hull.triangleCount = 12;
  for (int t = 0; t < 12; ++t)
    for (int c = 0; c < 3; ++c) hull.triangles[t][c] = faces[t][c];
  return hull;
}

void RunScene(benchmark::State& state, bool tumbling) {
  const int n = static_cast<int>(state.range(0));
  auto world = std::make_unique<World>();
  world->gridMinX = world->gridMinY = -512 * 65536;
  world->cellWidth = world->cellHeight = 64 * 65536;
  world->gridMaxX = world->gridMaxY = 512 * 65536;
  // Without gravity the tumbling bodies stay in the air instead of falling to the ground during a
  // long run.
  world->gravity = tumbling ? 0.0f : -9.81f;
  CurrentWorld = world.get();
  PhysicsHull hull = Box(0.5f);
  std::vector<std::unique_ptr<BenchBody>> bodies;
  ActiveSet set{};
  for (int i = 0; i < n; ++i) {
    auto b = std::make_unique<BenchBody>();
    b->ClearHull();
    b->Init(1, 1, nullptr);
    b->SetHull(&hull);
    b->ComputeMassFromHull(40.0f);
    b->stiffness = 50000.0f;
    b->friction = 0.5f;
    b->damping = 500.0f;
    b->ResetMotion();
    b->orientation = FloatMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    // Rows of eight, 3 units apart, so the unit boxes don't overlap: body 10 is at x = 6, y = 3. A
    // resting height of 32000 is about 0.488, just under the half height of 0.5, so the lower
    // corners start slightly below z = 0.
    b->position = FixedVec{(i % 8) * 3 * 65536, (i / 8) * 3 * 65536, tumbling ? 10 * 65536 : 32000};
    if (tumbling) b->angularMomentum = FloatVec{20.0f + i, -15.0f, 10.0f};
    set.Add(b.get());
    // Moving the unique_ptr leaves the body where it is, so the pointer given to the set stays
    // valid.
    bodies.push_back(std::move(b));
  }
  set.MakeCurrent();
  for (int i = 0; i < 200; ++i) set.Step(1);  // resting bodies settle first
  for (auto _ : state) set.Step(1);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["body_steps_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
  ActiveSet::ClearCurrent();
  CurrentWorld = nullptr;
}

void BM_PhysicsStepResting(benchmark::State& state) { RunScene(state, false); }
void BM_PhysicsStepTumbling(benchmark::State& state) { RunScene(state, true); }

}  // namespace

BENCHMARK(BM_PhysicsStepResting)->Arg(1)->Arg(16)->Arg(64);
BENCHMARK(BM_PhysicsStepTumbling)->Arg(1)->Arg(16)->Arg(64);
