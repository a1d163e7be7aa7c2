// Contact queries per second of one surface: a road of 5 curves and 4
// solid edges, probed by a wheel's downward ray and by a body's ray that
// misses the end lines.
#include <benchmark/benchmark.h>

#include "base/fixed_math.h"
#include "world/chain_object_record.h"
#include "world/surface_object_record.h"
#include "world/world.h"

namespace {

// Times FindContact on one road surface stretched between two cross sections. RunQueries adds the
// sections to the world first, then the surface that refers to them, and computes the bounds once
// all three are in place. The same query then repeats with a slowly moving start point, either
// between the sections or beyond them. M is 1.0 in 16.16 fixed point.
constexpr int32_t M = 65536;

ChainObject* Section(World* w, Fixed y) {
  FixedVec p = {0, y, 0};
  ChainObject* c = new ChainObject(&p);
  const float across[5] = {-12, -6, -5.2f, 6, 12};
  c->pointCount = 5;
  c->points = new SectionPoint[5];
  c->worldPoints = new FixedVec[5]();
  for (int k = 0; k < 5; ++k) {
    c->points[k].across = static_cast<Fixed>(across[k] * M);
    // The two outermost points are raised by a tenth of a unit, and the three between them lie at
    // height 0.
    c->points[k].height = (k == 0 || k == 4) ? M / 10 : 0;
    c->points[k].id = k == 0 ? 1 : k == 4 ? 2 : 0;
  }
  // Sections are appended in call order, so the two calls in RunQueries land at indices 0 and 1,
  // which the surface uses below.
  w->objects[w->objectCount++] = c;
  return c;
}

void RunQueries(benchmark::State& state, bool inside) {
  BuildTrigTables();
  World world;
  CurrentWorld = &world;
  Section(&world, 0);
  Section(&world, 10 * M);
  SurfaceObject* s = new SurfaceObject();
  s->sides[0] = 1, s->sides[1] = 0, s->sectionIndex[0] = 0, s->sectionIndex[1] = 1;
  s->curveCount = 5;
  s->curves = new SurfaceCurve[5];
  for (int k = 0; k < 5; ++k) s->curves[k].from = k, s->curves[k].to = 4 - k, s->curves[k].kind = k % 4 ? 1 : 2;
  s->edgeCount = 4;
  s->edges = new ShapeEdge[4];
  // Four edges join the five points in a chain: 0-1, 1-2, 2-3, 3-4.
  for (int k = 0; k < 4; ++k) s->edges[k].from = k, s->edges[k].to = k + 1, s->edges[k].solid = 1;
  s->sections[0] = static_cast<ChainObject*>(world.objects[0]);
  s->sections[1] = static_cast<ChainObject*>(world.objects[1]);
  world.objects[world.objectCount++] = s;
  world.ComputeObjectBounds(1);
  // The sections are at y = 0 and y = 10, so 5 lies between them and 20 is past the second.
  FixedVec X = {M, inside ? 5 * M : 20 * M, -M / 8};
  FixedVec V = {0, 0, -M / 2};
  int32_t key = 0, blend = 0, height = 0;
  for (auto _ : state) {
    ContactHit hit{};
    benchmark::DoNotOptimize(s->FindContact(&X, &V, &hit, &key, &blend, &height));
    X.x += 1;  // a wheel creeping across
    // Each step is 1/65536 of a unit, so x takes about 196,600 queries to go from 1 to 4 before it
    // starts over.
    if (X.x > 4 * M) X.x = M;
  }
  state.counters["queries_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CurrentWorld = nullptr;
}

void BM_SurfaceContactHit(benchmark::State& state) { RunQueries(state, true); }
void BM_SurfaceContactOutsideTheEndLines(benchmark::State& state) { RunQueries(state, false); }

}  // namespace

BENCHMARK(BM_SurfaceContactHit);
BENCHMARK(BM_SurfaceContactOutsideTheEndLines);
