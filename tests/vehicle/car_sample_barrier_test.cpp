// The barriers of the generated sample track hold every car: driven
// straight at a barrier at 300 km/h from the road, a car ends on the road's
// side of the barrier's face, and comes back off it slower than it hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/sim_math.h"
#include "support/driving_harness.h"
#include "support/temp_folder.h"
#include "vehicle/car_models.h"
#include "vehicle/contact_surface.h"
#include "vehicle/physics_float_ops.h"
#include "world/chain_object_record.h"
#include "world/surface_object_record.h"
#include "world/world.h"
#include "world/world_fixtures.h"

namespace {

// A place on a barrier: the middle of one of its surfaces, the direction
// across the road towards the barrier there and how far along it from the
// place the face is (m).
struct BarrierPlace {
  FloatVec position;
  FloatVec towards;
  float face;
};

double Metres(Fixed v) { return v / 65536.0; }

// The lateral offset (m) of a barrier cross-section's face: of its highest
// points, the one nearest the road.
float FaceOffset(const ChainObject& c) {
  Fixed top = c.points[0].height;
  for (int k = 1; k < c.pointCount; ++k) top = std::max(top, c.points[k].height);
  float nearest = 1e9f;
  for (int k = 0; k < c.pointCount; ++k) {
    const float a = static_cast<float>(Metres(c.points[k].across));
    if (c.points[k].height == top && std::fabs(a) < std::fabs(nearest)) nearest = a;
  }
  return nearest;
}

// Whether one of the surface's edges is of a wall texture.
bool IsWall(const World& world, const SurfaceObject& s) {
  for (int e = 0; e < s.edgeCount; ++e) {
    const int t = s.edges[e].texture;
    if (t >= 0 && t < world.textures.count && world.textures.records[t].surfaceKind == SURFACE_KIND_WALL) return true;
  }
  return false;
}

// The middle surface of every barrier: the surfaces of the wall texture,
// a barrier being a row of them that share their cross-sections. The
// middle of a surface, not one of its cross-sections, so that the car runs
// across the ground of one surface only.
std::vector<BarrierPlace> BarrierMiddles(const World& world) {
  std::vector<std::vector<const SurfaceObject*>> barriers;
  const ChainObject* last = nullptr;
  for (int i = 0; i < world.objectCount; ++i) {
    WorldObject* o = world.objects[i];
    if (o->GetType() != OBJ_SURFACE) continue;
    const auto* s = static_cast<const SurfaceObject*>(o);
    if (!IsWall(world, *s)) continue;
    if (s->sections[0] != last) barriers.emplace_back();
    barriers.back().push_back(s);
    last = s->sections[1];
  }
  std::vector<BarrierPlace> middles;
  for (const auto& surfaces : barriers) {
    const SurfaceObject* s = surfaces[surfaces.size() / 2];
    const ChainObject& a = *s->sections[0];
    const ChainObject& b = *s->sections[1];
    const float face = FaceOffset(a);
    const float side = face > 0.0f ? 1.0f : -1.0f;
    FloatVec towards{std::cos(a.heading) + std::cos(b.heading), std::sin(a.heading) + std::sin(b.heading), 0.0f};
    towards = towards * (side / LengthOf(towards));
    const FloatVec position{static_cast<float>(Metres(a.x) + Metres(b.x)) * 0.5f,
                            static_cast<float>(Metres(a.y) + Metres(b.y)) * 0.5f, 0.0f};
    // Between the cross-sections the face runs straight from one to the
    // other, a little nearer the middle than at either end.
    const float turn = std::fabs(Dot(towards, FloatVec{side * std::cos(a.heading), side * std::sin(a.heading), 0.0f}));
    middles.push_back({position, towards, std::fabs(face) * turn});
  }
  return middles;
}

struct BarrierRun {
  float furthest;  // m: the furthest the car's centre came towards the barrier, from the place
  float end;       // m: the car's centre at the end, the same way
  float rebound;   // m/s: the fastest the car moved back towards the road
};

// The car set down 8 m before the face, facing the barrier, and launched
// at it with its wheels rolling.
BarrierRun HitTheBarrier(int model, const BarrierPlace& b, float kmh) {
  DrivingHarness rig;
  const FloatVec at = b.position + b.towards * (b.face - 8.0f);
  Car* car = rig.AddCar(model, at.x, at.y, SimAtan2(-b.towards.x, b.towards.y));
  BarrierRun run{-1e9f, 0.0f, 0.0f};
  if (!car) return run;
  rig.Run(50);
  const float v = kmh / 3.6f;
  car->velocity = b.towards * v;
  for (int32_t i = 0; i < car->wheelCount; ++i)
    car->wheels[i].angularVelocity = v / car->axles[car->wheels[i].axleIndex ? 1 : 0].tyreRadius;
  auto across = [&] { return Dot(DrivingHarness::PositionMetres(*car) - b.position, b.towards); };
  bool hit = false;
  for (int s = 0; s < 300; ++s) {
    rig.Run(1);
    run.furthest = std::fmax(run.furthest, across());
    const float back = -Dot(car->velocity, b.towards);
    if (back > -0.5f * v) hit = true;
    if (hit && back > run.rebound) run.rebound = back;
  }
  run.end = across();
  return run;
}

class SampleTrackBarriers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    world_ = new World;
    ASSERT_EQ(world_fixtures::LoadToEnd(world_, nullptr, 1), 1);
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
    CurrentWorld = nullptr;
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(world_, nullptr);
    CurrentWorld = world_;
  }
  static TempFolder* folder_;
  static World* world_;
};

TempFolder* SampleTrackBarriers::folder_ = nullptr;
World* SampleTrackBarriers::world_ = nullptr;

TEST_F(SampleTrackBarriers, EveryCarAt300KmhStaysOnTheRoadSideOfEveryBarrier) {
  const std::vector<BarrierPlace> barriers = BarrierMiddles(*world_);
  // The outside of each bend and the pit wall.
  ASSERT_GE(barriers.size(), 3u);
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    for (size_t i = 0; i < barriers.size(); ++i) {
      const BarrierPlace& b = barriers[i];
      const BarrierRun run = HitTheBarrier(model, b, 300.0f);
      SCOPED_TRACE(::testing::Message() << CarModelNames[model] << " into barrier " << i << " at (" << b.position.x
                                        << ", " << b.position.y << ")");
      EXPECT_GT(run.furthest, b.face - 3.0f) << "the car reaches the barrier";
      EXPECT_LT(run.furthest, b.face);
      EXPECT_LT(run.end, b.face);
      EXPECT_LE(run.rebound, 0.5f * 300.0f / 3.6f);
    }
  }
}

}  // namespace
