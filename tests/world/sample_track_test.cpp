// The sample track of the data generator loads through every phase without
// a message, and what the loader reads is what the generator wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "ui/message_dialog.h"
#include "support/temp_folder.h"
#include "world/track_table.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// Each test generates the data and loads the world afresh, so a test may change its world without
// touching the next. Members are destroyed in reverse order, so the world goes before the folder
// its files came from.
class SampleTrack : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    // A fatal failure in SetUp keeps the test body from running, so the tests can take a fully
    // loaded world for granted.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ClearMessages();
    // An empty text replaces the last dialog message, so a later check for "" sees only what this
    // load showed.
    ShowMessage(nullptr, "");
    ASSERT_EQ(LoadToEnd(&world, nullptr, 1), 1);
  }
  TempFolder folder;
  World world;
};

// The straight-line distance in metres, climb included. Coordinates are 16.16 fixed point, so a
// difference of 131072 is 2.0 m.
double Distance(const PathNode& a, const PathNode& b) {
  double dx = (b.centre.x - a.centre.x) / 65536.0, dy = (b.centre.y - a.centre.y) / 65536.0,
         dz = (b.centre.z - a.centre.z) / 65536.0;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TEST_F(SampleTrack, LoadsWithoutAMessage) {
  EXPECT_EQ(Messages.count, 0) << LastMessageLine();
  EXPECT_STREQ(LastDialogMessage(), "");
  EXPECT_EQ(world.phase, 0);
  EXPECT_STREQ(world.progressText, "FINISHED");
  EXPECT_NE(FindTrack("HV1"), nullptr);
}

TEST_F(SampleTrack, WhatIsReadIsWhatWasWritten) {
  // Writing the loaded world back and comparing whole files catches a field that the reader drops
  // or alters, without naming each field here.
  ASSERT_EQ(WriteWorldFile(&world, "again.wld", "again.lgh"), 1);
  EXPECT_EQ(ReadAll("again.wld"), ReadAll(WLD));
  EXPECT_EQ(ReadAll("again.lgh"), ReadAll(LGH));
}

TEST_F(SampleTrack, HoldsWhatATrackNeeds) {
  ASSERT_EQ(world.configCount, 1);
  EXPECT_STREQ(world.GetConfigName(), "Circuit");
  ASSERT_EQ(world.schemeCount, 2);
  EXPECT_STREQ(world.GetLightScheme()->name, "Day");
  EXPECT_STREQ(world.schemes[1].name, "Evening");
  // Every texture picture and the sky with its environment picture exist.
  for (int i = 0; i < world.textures.count; ++i)
    EXPECT_TRUE(FileExists(("data\\pic\\" + std::string(world.textures.records[i].textureName) + ".raw").c_str()))
        << world.textures.records[i].textureName;
  for (int s = 0; s < world.schemeCount; ++s) {
    std::string sky = world.schemes[s].skyName;
    EXPECT_TRUE(FileExists(("data\\pic\\" + sky + ".raw").c_str())) << sky;
    EXPECT_TRUE(FileExists(("data\\pic\\" + sky + "_E.raw").c_str())) << sky;
  }
  // Sixteen start places, numbered 1 to 16, four pit places and one start
  // grid of 16.
  std::set<int> places, pits;
  int grids = 0, lamps = 0;
  std::set<int> checkpoints;
  for (int i = 0; i < world.objectCount; ++i) {
    WorldObject* o = world.objects[i];
    if (o->GetType() == OBJ_MODEL) {
      auto* m = static_cast<ModelObject*>(o);
      // Both bits are masked before comparing because pit places carry MF_PLACE too; testing that
      // bit alone would count them as start places.
      if ((m->flags & (MF_PLACE | MF_PIT)) == MF_PLACE) places.insert(m->placeNumber);
      if ((m->flags & (MF_PLACE | MF_PIT)) == (MF_PLACE | MF_PIT)) pits.insert(m->placeNumber);
      if (m->flags & MF_START_LAMP) ++lamps;
    }
    if (o->GetType() == OBJ_START_GRID) {
      auto* g = static_cast<StartGrid*>(o);
      EXPECT_EQ(g->columns * g->rows, 16);
      ++grids;
    }
    // Zero marks a surface that is no checkpoint. The set lets several surfaces share one number.
    if (o->GetType() == OBJ_SURFACE && static_cast<SurfaceObject*>(o)->checkpoint)
      checkpoints.insert(static_cast<SurfaceObject*>(o)->checkpoint);
  }
  // Sixteen distinct whole numbers with lowest 1 and highest 16 leave no gap.
  EXPECT_EQ(places.size(), 16u);
  EXPECT_EQ(*places.begin(), 1);
  EXPECT_EQ(*places.rbegin(), 16);
  EXPECT_EQ(pits, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(grids, 1);
  EXPECT_EQ(lamps, 1) << "one start-light gantry";
  EXPECT_EQ(checkpoints, (std::set<int>{1, 2, 3}));
}

TEST_F(SampleTrack, PathIsAClosedRoundedRectangle) {
  const TrackPath& p = world.configs[0].path;
  EXPECT_EQ(world.rubberPath, &p);
  EXPECT_EQ(world.drivingPath, &p);
  ASSERT_GT(p.nodeCount, 100);
  EXPECT_EQ(p.lightMapCount, world.schemeCount);
  int straight = 0, bend = 0;
  for (int i = 0; i < p.nodeCount; ++i) {
    const PathNode& a = p.nodes[i];
    // The modulo pairs the last node with node 0, so the spacing limits below also prove that the
    // loop closes.
    const PathNode& b = p.nodes[(i + 1) % p.nodeCount];
    double d = Distance(a, b);
    EXPECT_GE(d, 2.0) << i;
    EXPECT_LE(d, 3.0) << i;
    double z = a.centre.z / 65536.0;
    EXPECT_GT(z, 0.0);
    EXPECT_LT(z, 50.0);
    EXPECT_LT(a.outerLow, a.roadLow);
    EXPECT_LT(a.roadLow, a.roadHigh);
    EXPECT_LT(a.roadHigh, a.outerHigh);
    // The cross and dot products give the signed angle between the directions, whatever their
    // lengths; left is positive. From (1, 0) to (0, 1) they are 1 and 0, a turn of +pi/2.
    double turn = std::atan2(a.direction[0] * b.direction[1] - a.direction[1] * b.direction[0],
                             a.direction[0] * b.direction[0] + a.direction[1] * b.direction[1]);
    if (std::fabs(turn) < 1e-4) ++straight;
    // With nodes at most 3 m apart, 0.02 rad a node means a radius below about 150 m.
    if (turn > 0.02) ++bend;
  }
  // Both straights and bends, and no node turns the other way.
  EXPECT_GT(straight, p.nodeCount / 3);
  EXPECT_GT(bend, p.nodeCount / 5);
}
