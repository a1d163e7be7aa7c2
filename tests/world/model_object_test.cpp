// Model objects: a model index outside the table, the bounds and levels of
// a 3D object or a revolved profile, the build kinds and the released piece.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx/mesh_object.h"
#include "support/temp_folder.h"
#include "vehicle/physics_body.h"
#include "world/pot.h"
#include "gfx/mesh_piece.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// A world current while the guard lives, with a model table of a 3D
// triangle (entry 0, scale 2) and a revolved profile (entry 1).
struct ModelWorld {
  World world;
  ModelWorld() {
    BuildTrigTables();
    BuildSmallWorld(&world);
    delete[] world.duplicators;
    world.duplicatorCount = 2;
    world.duplicators = new Duplicator[2];
    Object3D* o = world.duplicators[0].object = new Object3D;
    InitObject3D(o);
    o->lodCount = 2;
    o->lodDistance[0] = 50 * M;
    o->lodDistance[1] = 300 * M;
    o->pointCount = 3;
    o->points = new ObjectPoint[3]();
    o->points[0].position = {-M, 0, 0};
    o->points[1].position = {M, 0, 0};
    o->points[2].position = {0, 0, 2 * M};
    o->triangleCount = 1;
    o->triangles = new ObjectTriangle[1]();
    o->triangles[0].corners[1] = 1;
    o->triangles[0].corners[2] = 2;
    world.duplicators[0].scale = 2.0f;
    world.duplicators[1].kind = 1;
    Pot* p = world.duplicators[1].pot = new Pot;
    p->count = 2;
    p->points = new Point2D[2]{{3.0f, 0.0f}, {0.0f, 8.0f}};
    p->potRadius = 100.0f;
    CurrentWorld = &world;
  }
  ~ModelWorld() { CurrentWorld = nullptr; }
};

}  // namespace

TEST(ModelObject, AnIndexBeyondTheModelTableIsTakenAsNoneAndReported) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    static_cast<ModelObject*>(w.objects[3])->modelIndex = 1;  // the table holds one model
    ASSERT_TRUE(WriteWorld(&w, true));
  }
  ClearMessages();
  World w;
  ASSERT_EQ(LoadToEnd(&w), 1);
  auto* m = static_cast<ModelObject*>(w.objects[3]);
  EXPECT_EQ(m->modelIndex, -1);
  EXPECT_EQ(m->radius, 0);
  bool reported = false;
  for (int i = 0; i < Messages.count; ++i)
    reported = reported || std::string(Messages.visible[i].text) == "Model index out of range";
  EXPECT_TRUE(reported) << LastMessageLine();
  EXPECT_EQ(m->GetBuildKind(), 3);
}

TEST(ModelObject, BoundsOfA3DObjectAreScaledAndPlaced) {
  ModelWorld mw;
  FixedVec at = {10 * M, 20 * M, 0};
  ModelObject m(&at);
  m.modelIndex = 0;
  m.height = 1.5f;
  m.ComputeBounds();
  EXPECT_EQ(m.minX, 10 * M);
  EXPECT_EQ(m.maxY, 20 * M);
  EXPECT_EQ(m.lodCount, 2);
  EXPECT_EQ(m.lods[1].distance, 300 * M);
  // The used points span 2 m by 2 m: a radius of sqrt(2) m, doubled.
  EXPECT_NEAR(m.radius / 65536.0, 2.0 * std::sqrt(2.0), 0.01);
  // The local centre (0, 0, 1) doubled and lifted by the height.
  EXPECT_NEAR(m.centre.x / 65536.0, 10.0, 0.01);
  EXPECT_NEAR(m.centre.z / 65536.0, 3.5, 0.01);
  EXPECT_EQ(m.GetBuildKind(), 2);
  // Turned half a circle on its roll the centre lies below the base.
  m.roll = 3.14159265f;
  m.ComputeBounds();
  EXPECT_NEAR(m.centre.z / 65536.0, -0.5, 0.02);
}

TEST(ModelObject, ARevolvedProfileGetsItsLevelsOfDetail) {
  ModelWorld mw;
  const struct {
    int rings, levels, builtRings, secondRings;
  } cases[] = {{4, 2, 6, 6}, {6, 2, 6, 6}, {13, 2, 13, 6}, {14, 3, 14, 7}, {32, 3, 32, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rings);
    mw.world.duplicators[1].pot->potCount = c.rings;
    FixedVec at = {0, 0, 0};
    ModelObject m(&at);
    m.modelIndex = 1;
    m.ComputeBounds();
    EXPECT_EQ(mw.world.duplicators[1].pot->potCount, c.builtRings);
    ASSERT_EQ(m.lodCount, c.levels);
    EXPECT_EQ(m.lods[0].distance, 100 * M);
    EXPECT_EQ(m.lods[0].rings, c.builtRings);
    EXPECT_EQ(m.lods[0].marks[0], 1);
    EXPECT_EQ(m.lods[1].rings, c.secondRings);
    if (c.levels == 3) {
      EXPECT_EQ(m.lods[1].distance, 200 * M);
    }
    EXPECT_EQ(m.lods[c.levels - 1].distance, 4096 * M);
    EXPECT_EQ(m.lods[c.levels - 1].marks[0], 0);
    // Heights 0 to 8: the centre at 4 m, the radius to the point (3, 0) is 5 m.
    EXPECT_NEAR(m.centre.z / 65536.0, 4.0, 0.01);
    EXPECT_NEAR(m.radius / 65536.0, 5.0, 0.01);
    EXPECT_EQ(m.GetBuildKind(), 1);
  }
}

TEST(ModelObject, AMarkerHasNoRadiusAndMovingADrawnModelFreesItsPiece) {
  ModelWorld mw;
  FixedVec at = {4 * M, 5 * M, 0};
  ModelObject marker(&at);
  marker.flags |= MF_CHECKPOINT;
  marker.ComputeBounds();
  EXPECT_EQ(marker.radius, 0);
  EXPECT_EQ(marker.minX, 4 * M);
  EXPECT_EQ(marker.maxY, 5 * M);
  EXPECT_EQ(marker.GetBuildKind(), 3);
  ModelObject drawn(&at);
  drawn.modelIndex = 0;
  drawn.piece = new DrawPiece;
  FixedVec to = {6 * M, 7 * M, 0};
  drawn.SetPosition(&to, 0);
  EXPECT_EQ(drawn.piece, nullptr);
  EXPECT_EQ(drawn.x, 6 * M);
}

TEST(ModelObject, TheSampleTracksPlacesAreHiddenAndBodiesTakeTheirEntrysValues) {
  TempFolder t;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  World w;
  ASSERT_EQ(LoadToEnd(&w), 1);
  w.CreatePhysicsBodies();
  int places = 0, pits = 0, withBodyEntry = 0, bodies = 0;
  for (int i = 0; i < w.objectCount; ++i) {
    if (!w.objects[i]->IsModel()) continue;
    auto* m = static_cast<ModelObject*>(w.objects[i]);
    if (m->flags & MF_PLACE) {
      // A start or pit place is hidden and has no body.
      ++(m->flags & MF_PIT ? pits : places);
      EXPECT_EQ(m->body, nullptr);
      EXPECT_EQ(m->hidden, 1);
      continue;
    }
    const Duplicator* entry = m->GetModelEntry();
    if (!entry || !(entry->flags & 3)) {
      EXPECT_EQ(m->body, nullptr);
      continue;
    }
    const bool solidObject = entry->kind == 0 && !(m->flags & MF_START_LAMP);
    if (solidObject) ++withBodyEntry;  // 3D objects; revolved profiles build their hulls elsewhere
    if (!m->body) {
      if (solidObject) ADD_FAILURE() << "no body: model " << m->modelIndex << " at " << m->x / M << ", " << m->y / M << " flags " << m->flags;
      continue;
    }
    if (solidObject) ++bodies;
    EXPECT_EQ(m->movableModel, (entry->flags >> 1) & 1);
    EXPECT_EQ(m->stiffness, entry->values[0]);
    EXPECT_NEAR(m->body->position.x, m->x, 20 * M);
    EXPECT_NEAR(m->body->position.y, m->y, 20 * M);
  }
  EXPECT_EQ(places, 16);
  EXPECT_EQ(pits, 4);
  // Every 3D-object model whose entry asks for a body gets one (the tyre
  // stacks).
  EXPECT_GT(withBodyEntry, 0);
  EXPECT_EQ(bodies, withBodyEntry);
  w.FreePhysicsBodies();
}
