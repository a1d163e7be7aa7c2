// A model object's body: its hull is built at the model entry's scale, its
// position is the centre of mass of the placed model, a refused hull is
// reported with the model's name, and a moved body is drawn from its place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vehicle/physics_body.h"
#include "world/pot.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// A world current while the guard lives whose model table holds one
// revolved profile: a cylinder of radius 0.3 m and height 0.5 m with a
// closed top (solid edges), built at scale 2.
struct ProfileWorld {
  World world;
  Pot* pot = nullptr;
  ProfileWorld() {
    BuildTrigTables();
    BuildSmallWorld(&world);
    delete[] world.duplicators;
    world.duplicatorCount = 1;
    world.duplicators = new Duplicator[1];
    world.duplicators[0].kind = 1;
    world.duplicators[0].scale = 2.0f;
    world.duplicators[0].flags = 2;  // movable
    pot = world.duplicators[0].pot = new Pot;
    std::snprintf(pot->name, 16, "drum");
    pot->count = 3;
    pot->points = new Point2D[3]{{0.3f, 0.0f}, {0.3f, 0.5f}, {0.0f, 0.5f}};
    pot->edgeCount = 2;
    pot->edges = new ShapeEdge[2];
    pot->edges[0].from = 0, pot->edges[0].to = 1, pot->edges[0].solid = 1;
    pot->edges[1].from = 1, pot->edges[1].to = 2, pot->edges[1].solid = 1;
    CurrentWorld = &world;
  }
  ~ProfileWorld() { CurrentWorld = nullptr; }
};

float HighestHullPoint(const PhysicsBody* b) {
  float top = -1e9f;
  for (int i = 0; i < b->pointCount; ++i) top = std::max(top, b->points[i].hullPosition.z);
  return top;
}

}  // namespace

TEST(ModelObjectBody, HullIsBuiltAtTheEntrysScaleAndTheBodyStandsAtItsCentreOfMass) {
  ProfileWorld pw;
  const struct {
    const char* what;
    float heading, pitch, roll;
  } cases[] = {{"upright", 0.0f, 0.0f, 0.0f}, {"on its side", 0.7f, 1.5707964f, 0.0f}, {"rolled", 0.0f, 0.3f, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FixedVec at = {10 * M, 20 * M, 0};
    ModelObject m(&at);
    m.modelIndex = 0;
    m.height = 1.0f;
    m.heading = c.heading, m.pitch = c.pitch, m.roll = c.roll;
    m.ComputeBounds();
    ASSERT_EQ(m.CreateBody(), 1);
    const PhysicsBody* b = m.body;
    // The profile is 0.5 m high; at scale 2 its hull reaches 1 m.
    EXPECT_NEAR(HighestHullPoint(b), 1.0f, 1e-4f);
    // Thin faces: the side and the top, twice as wide as the profile.
    EXPECT_GT(b->centre.z, 0.5f);
    EXPECT_LT(b->centre.z, 1.0f);
    // The body's reference point is the centre of mass where the placed
    // model has it: the placement point plus the orientation times it.
    const float* r = m.placedOrientation.m;
    const FloatVec& k = b->centre;
    EXPECT_NEAR(b->position.x / 65536.0, 10.0 + (r[0] * k.x + r[1] * k.y + r[2] * k.z), 1e-4);
    EXPECT_NEAR(b->position.y / 65536.0, 20.0 + (r[3] * k.x + r[4] * k.y + r[5] * k.z), 1e-4);
    EXPECT_NEAR(b->position.z / 65536.0, 1.0 + (r[6] * k.x + r[7] * k.y + r[8] * k.z), 1e-4);
    if (c.pitch == 0.0f && c.roll == 0.0f) {
      EXPECT_NEAR(b->position.z / 65536.0, 1.0 + k.z, 1e-4);
    }
    // Its lowest contact point stands on the placed base.
    float lowest = 1e9f;
    for (int i = 0; i < b->pointCount; ++i) lowest = std::min(lowest, b->points[i].ray.point.z / 65536.0f);
    if (c.pitch == 0.0f && c.roll == 0.0f) {
      EXPECT_NEAR(lowest, 1.0f, 1e-3f);
    }
    m.DestroyBody();
  }
}

TEST(ModelObjectBody, ARefusedHullIsReportedWithTheModelsNameAndLeavesNoBody) {
  ProfileWorld pw;
  pw.pot->edges[0].solid = pw.pot->edges[1].solid = 0;
  FixedVec at = {0, 0, 0};
  ModelObject m(&at);
  m.modelIndex = 0;
  m.ComputeBounds();
  ClearMessages();
  EXPECT_EQ(m.CreateBody(), 0);
  EXPECT_EQ(m.body, nullptr);
  EXPECT_EQ(LastMessageLine(), "drum : No physics - No triangles");
}
