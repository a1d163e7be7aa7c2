// Every track of the built-in table is in the generated data and loads as
// the race setup screen opens it: a closed circuit of its own with bends of
// several radii and some climb, checkpoints, start and pit places, the
// start-light gantry over the road ahead of the grid, and nothing beside
// the road standing on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ui/message_dialog.h"
#include "world/ground_queries.h"
#include "support/temp_folder.h"
#include "world/follower.h"
#include "world/track_table.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// Opens the track with the code the race setup screen gives it (its
// first two letters) and loads it to the end; 1 when it is ready.
int LoadTrack(World* w, const char* name) {
  const char code[3] = {name[0], name[1], 0};
  if (!w->Open(name, nullptr, code, 0, 0, 1, 0, 0)) return -1;
  for (int n = 0; n < 100000; ++n) {
    if (w->LoadStep() == 1) return 1;
    if (w->loadFailed) return 0;
  }
  return 0;
}

double Metres(int32_t fixed) { return fixed / 65536.0; }

// The horizontal distance from the point to the node's centre.
double FromNode(const PathNode& n, double x, double y) {
  return std::hypot(Metres(n.centre.x) - x, Metres(n.centre.y) - y);
}

class SampleTracks : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    ClearMessages();
    ShowMessage(nullptr, "");
    name = TrackTableEntryAt(GetParam())->name;
    ASSERT_EQ(LoadTrack(&world, name), 1) << name;
    ASSERT_EQ(world.configCount, 1);
    path = &world.configs[0].path;
  }
  // A trackside object at (x, y) stands off the drivable ground of every
  // node: farther from each node's centre than its outer limits.
  void ExpectOffTheTrack(double x, double y, const char* what) {
    for (int i = 0; i < path->nodeCount; ++i) {
      const PathNode& n = path->nodes[i];
      ASSERT_GT(FromNode(n, x, y), std::max(-n.outerLow, n.outerHigh)) << what << " at node " << i;
    }
  }
  TempFolder folder;
  World world;
  const char* name = nullptr;
  const TrackPath* path = nullptr;
};

}  // namespace

TEST_P(SampleTracks, LoadsWithoutAMessageAndReadsBackAsWritten) {
  EXPECT_EQ(Messages.count, 0) << LastMessageLine();
  EXPECT_STREQ(LastDialogMessage(), "");
  EXPECT_STREQ(world.trackName, name);
  const std::string wld = std::string("data/wld/") + name + ".wld";
  const bool lightFile = FileExists((std::string("data\\wld\\") + TrackTableEntryAt(GetParam())->shortCode + ".lgh").c_str());
  ASSERT_EQ(WriteWorldFile(&world, "again.wld", lightFile ? "again.lgh" : nullptr), 1);
  EXPECT_EQ(ReadAll("again.wld"), ReadAll(wld.c_str()));
}

TEST_P(SampleTracks, IsAClosedCircuitWithBendsOfSeveralRadiiAndSomeClimb) {
  EXPECT_EQ(world.drivingPath, path);
  EXPECT_EQ(world.rubberPath, path) << "a closed driving path carries rubber";
  EXPECT_TRUE(path->flags & PATH_REVERSIBLE);
  ASSERT_GT(path->nodeCount, 100);
  std::set<int> radii;  // in steps of 5 m
  double low = 1e9, high = -1e9;
  int straight = 0;
  for (int i = 0; i < path->nodeCount; ++i) {
    const PathNode& a = path->nodes[i];
    const PathNode& b = path->nodes[(i + 1) % path->nodeCount];
    const double d = std::hypot(Metres(b.centre.x - a.centre.x), Metres(b.centre.y - a.centre.y));
    EXPECT_GE(d, 2.0) << i;
    EXPECT_LE(d, 3.0) << i;
    EXPECT_LT(a.outerLow, a.roadLow) << i;
    EXPECT_LT(a.roadLow, a.roadHigh) << i;
    EXPECT_LT(a.roadHigh, a.outerHigh) << i;
    const double turn = std::atan2(a.direction[0] * b.direction[1] - a.direction[1] * b.direction[0],
                                   a.direction[0] * b.direction[0] + a.direction[1] * b.direction[1]);
    if (std::fabs(turn) < 1e-4) ++straight;
    if (std::fabs(turn) > 0.01) radii.insert(static_cast<int>(std::lround(d / std::fabs(turn) / 5.0)));
    low = std::min(low, Metres(a.centre.z));
    high = std::max(high, Metres(a.centre.z));
  }
  EXPECT_GT(straight, path->nodeCount / 5);
  EXPECT_GE(radii.size(), 3u) << "bends of different radius";
  EXPECT_GT(high - low, 3.0) << "the lap climbs and falls";
  EXPECT_GT(low, 0.0);
}

TEST_P(SampleTracks, TimesItsLapAtThreeCheckpoints) {
  EXPECT_EQ(world.GetCheckpointCount(), 3);
  ASSERT_GE(path->finishNode, 0);
  EXPECT_GE(path->splitNodes[0], 0);
  EXPECT_GE(path->splitNodes[1], 0);
  const double lap = path->nodes[path->finishNode].distance;
  EXPECT_GT(lap, 500.0);
  EXPECT_LT(lap, 2000.0);
  EXPECT_GT(path->onRoadFraction, 0.99f) << "the path runs on the road";
}

TEST_P(SampleTracks, HasAGridPitPlacesAndAGantryAheadOfTheGridOverTheRoad) {
  ASSERT_NE(world.startGrid, nullptr);
  EXPECT_EQ(world.GetStartPositionCount(), 16);
  EXPECT_EQ(world.startCount, 16);
  EXPECT_EQ(world.pitCount, 4);
  // Every start and pit place is on the road, inside its edges.
  for (int k = 0; k < 16 + 4; ++k) {
    FixedVec p{};
    float heading = 0.0f;
    if (k < 16)
      world.GetStartPosition(&p, &heading, k, 0, 1, nullptr);
    else
      world.GetPitPosition(&p, &heading, k - 16, nullptr);
    Follower f;
    ASSERT_EQ(f.EnsurePosition(&p, FollowerFindPosition), 0) << "place " << k;
    const PathNode& n = path->nodes[f.node];
    const double side = (Metres(p.x - n.centre.x) * n.direction[1] - Metres(p.y - n.centre.y) * n.direction[0]) /
                        std::hypot(n.direction[0], n.direction[1]);
    EXPECT_GT(side, n.outerLow) << "place " << k;
    EXPECT_LT(side, n.outerHigh) << "place " << k;
    EXPECT_NEAR(Metres(GetGroundHeight(p.x, p.y, n.centre.z, 1)), Metres(n.centre.z), 0.5) << "place " << k;
  }
  // The gantry drives all four lamps and spans the road a little ahead of
  // the pole place, along the way the grid faces.
  ASSERT_EQ(world.lampObjectCount, 1);
  for (const LampColour& lamp : world.lamps) EXPECT_NE(lamp.target, nullptr);
  const ModelObject* gantry = world.lampObjects[0];
  FixedVec pole{};
  float heading = 0.0f;
  world.GetStartPosition(&pole, &heading, 0, 0, 1, nullptr);
  const double dx = Metres(gantry->x - pole.x), dy = Metres(gantry->y - pole.y);
  const double ahead = -dx * std::sin(heading) + dy * std::cos(heading);
  const double across = dx * std::cos(heading) + dy * std::sin(heading);
  EXPECT_GT(ahead, 8.0) << "far enough to be seen without looking up";
  EXPECT_LT(ahead, 25.0);
  EXPECT_NEAR(across, 3.0, 0.5) << "over the middle of the road, the pole place being 3 m left of it";
}

TEST_P(SampleTracks, NothingBesideTheRoadStandsOnIt) {
  int trees = 0;
  for (int i = 0; i < world.objectCount; ++i) {
    WorldObject* o = world.objects[i];
    const double x = Metres(o->x), y = Metres(o->y);
    switch (o->GetType()) {
      case OBJ_TREE:
        ++trees;
        ExpectOffTheTrack(x, y, "a tree");
        break;
      case OBJ_CROWD: ExpectOffTheTrack(x, y, "the crowd"); break;
      case OBJ_CLOTH_FLAG: ExpectOffTheTrack(x, y, "the flag"); break;
      case OBJ_CAMERA: ExpectOffTheTrack(x, y, "a camera"); break;
      default: break;
    }
  }
  EXPECT_GT(trees, 3);
}

TEST_P(SampleTracks, EveryPictureItNamesIsInTheDataFolder) {
  for (int i = 0; i < world.textures.count; ++i)
    EXPECT_TRUE(FileExists(("data\\pic\\" + std::string(world.textures.records[i].textureName) + ".raw").c_str()))
        << world.textures.records[i].textureName;
  ASSERT_GE(world.schemeCount, 1);
  EXPECT_EQ(path->lightMapCount, world.schemeCount);
  for (int s = 0; s < world.schemeCount; ++s) {
    const std::string sky = world.schemes[s].skyName;
    EXPECT_TRUE(FileExists(("data\\pic\\" + sky + ".raw").c_str())) << sky;
    EXPECT_TRUE(FileExists(("data\\pic\\" + sky + "_E.raw").c_str())) << sky;
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, SampleTracks, ::testing::Range(0, BUILT_IN_TRACK_COUNT));

// Each track is a layout of its own: laps of different lengths, roads of
// different widths.
TEST(SampleTrackLayouts, DifferInLengthAndWidth) {
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  std::vector<double> laps, widths;
  for (int i = 0; i < BUILT_IN_TRACK_COUNT; ++i) {
    World w;
    ASSERT_EQ(LoadTrack(&w, TrackTableEntryAt(i)->name), 1) << i;
    const TrackPath& p = w.configs[0].path;
    ASSERT_GE(p.finishNode, 0);
    const double lap = p.nodes[p.finishNode].distance, width = p.nodes[0].roadHigh - p.nodes[0].roadLow;
    for (double other : laps) EXPECT_GT(std::fabs(lap - other), 50.0) << TrackTableEntryAt(i)->name;
    for (double other : widths) EXPECT_GT(std::fabs(width - other), 0.5) << TrackTableEntryAt(i)->name;
    laps.push_back(lap);
    widths.push_back(width);
  }
}
