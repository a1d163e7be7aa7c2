// Followers: finding the stretch that holds a point (with the 2 m allowance
// beyond the outer limits), the failures, and the visibility planes kept
// by exclusive-or as a follower moves along the path.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "path_fixtures.h"
#include "world/follower.h"

using namespace path_fixtures;

namespace {

// Fills a list from entries written as index, bits, 0: {5, 0x03, 0} in list k puts the bits 0x03
// on planes[k][5]. The entries are copied into a new array, because the initializer list does not
// outlive the call.
void SetList(ObjectIdList* l, std::initializer_list<ObjectIdEntry> entries) {
  *l = ObjectIdList();
  l->count = static_cast<int32_t>(entries.size());
  l->entries = new ObjectIdEntry[entries.size()];
  int i = 0;
  for (const ObjectIdEntry& e : entries) l->entries[i++] = e;
}

// A point at height 0, from metres to Fixed; the cast cuts toward zero, it does not round.
FixedVec At(float x, float y) { return FixedVec{static_cast<Fixed>(x * M), static_cast<Fixed>(y * M), 0}; }

}  // namespace

TEST(Follower, FindsTheStretchWithinTwoMetresBeyondTheOuterLimits) {
  // Nodes at x = 0, 10, 20, 30 along +x; outer limits -6..6, so the lateral
  // offset (direction y, -direction x) = -y must lie strictly in -8..8.
  struct Case {
    float x, y;
    int node;
  } cases[] = {
      {5.0f, 0.0f, 0},    {15.0f, 0.0f, 1},   {0.0f, 0.0f, 0},   // on a node: its own stretch
      {25.0f, -7.9f, 2},  {25.0f, 7.9f, 2},   // under 2 m beyond: found
      {25.0f, -8.0f, -1}, {25.0f, 8.0f, -1},  // 2 m beyond: not found
  };
  // Each case needs its own follower, since a failed search leaves the follower failed for later
  // calls.
  for (const Case& c : cases) {
    PathWorld w;
    w.StraightPath(4, PATH_DRIVING, 10.0f);
    auto f = std::make_unique<Follower>();
    FixedVec p = At(c.x, c.y);
    // EnsurePosition returns 0 on success and 1 on failure, so a case that expects node -1 expects
    // 1 here.
    EXPECT_EQ(f->EnsurePosition(&p, FollowerFindPosition), c.node < 0 ? 1 : 0) << c.x << ", " << c.y;
    EXPECT_EQ(f->node, c.node) << c.x << ", " << c.y;
    if (c.node < 0) {
      EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Follower could not find position");
      EXPECT_EQ(f->failed, 1);
    }
  }
}

// Closed, the path's only node is followed by itself, so the stretch has no length and a point
// half a metre along finds nothing. From node -1, GetNextNode still gives 0.
TEST(Follower, OnAOneNodePathNoStretchHoldsAPoint) {
  PathWorld w;
  w.StraightPath(1, PATH_DRIVING | PATH_CLOSED);
  auto f = std::make_unique<Follower>();
  FixedVec p = At(0.5f, 0.0f);
  EXPECT_EQ(f->EnsurePosition(&p, FollowerFindPosition), 1);
  EXPECT_EQ(f->node, -1);
  EXPECT_EQ(f->GetNextNode(), 0);
}

TEST(Follower, FailuresStickUntilReset) {
  struct Case {
    const char* what;
    int lightMaps, schemes, config;
    bool world;
    const char* message;  // the last line, or null for none
  } cases[] = {
      {"no world", 0, 0, 1, false, nullptr},
      {"light maps and schemes differ", 1, 2, 1, true, "BUG : Path has wrong number of light schemes"},
      {"a selected configuration without a path", 0, 0, 1, true, "BUG : No path to follow"},
      {"no configuration selected", 0, 0, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    PathWorld w;
    TrackPath& p = w.StraightPath(4, PATH_DRIVING, 10.0f);
    p.lightMapCount = c.lightMaps;
    p.lightMaps = c.lightMaps ? new PathLightMap[c.lightMaps] : nullptr;
    w.world.schemeCount = c.schemes;
    w.world.schemes = c.schemes ? new LightScheme[c.schemes]() : nullptr;
    // The mismatch case keeps the path the fixture selected, so that the differing counts are what
    // makes the search fail, not a missing path.
    if (c.lightMaps == c.schemes) {
      w.world.config = c.config;
      w.world.currentPath = nullptr;
    }
    if (!c.world) CurrentWorld = nullptr;
    auto f = std::make_unique<Follower>();
    FixedVec point = At(5.0f, 0.0f);
    EXPECT_EQ(f->EnsurePosition(&point, FollowerFindPosition), 1) << c.what;
    EXPECT_EQ(f->failed, 1) << c.what;
    if (c.message) {
      // Stops here when no line was written, as the next check would otherwise read entry -1.
      ASSERT_GT(Messages.count, 0) << c.what;
      EXPECT_STREQ(Messages.visible[Messages.count - 1].text, c.message) << c.what;
    } else {
      EXPECT_EQ(Messages.count, 0) << c.what;
    }
    // Still failed while not reset, even once the world could answer.
    CurrentWorld = &w.world;
    w.world.config = 1;
    w.world.SetCurrentPaths();
    // The count alone is changed, from 1 to 2 in the mismatch case, while the array keeps its one
    // light map; that is why it is put back at the end of the loop.
    p.lightMapCount = w.world.schemeCount;
    EXPECT_EQ(f->EnsurePosition(&point, FollowerFindPosition), 1) << c.what;
    f->Reset();
    EXPECT_EQ(f->EnsurePosition(&point, FollowerFindPosition), 0) << c.what;
    EXPECT_EQ(f->node, 0) << c.what;
    p.lightMapCount = c.lightMaps;  // the path frees what it allocated
  }
}

TEST(Follower, PlanesHoldTheBaseWithTheChangesOfEveryNodeUpToTheFoundOne) {
  PathWorld w;
  TrackPath& p = w.StraightPath(4, PATH_DRIVING | PATH_CLOSED, 10.0f);
  SetList(&p.visibilityBase[0], {{5, 0x03, 0}, {6, 0xFF, 0}});
  SetList(&p.visibilityBase[2], {{9, 0x10, 0}});
  SetList(&p.nodes[0].visibilityChanges[0], {{5, 0x01, 0}});
  SetList(&p.nodes[1].visibilityChanges[0], {{6, 0x0F, 0}, {7, 0x80, 0}});
  SetList(&p.nodes[2].visibilityChanges[2], {{9, 0x30, 0}});
  auto f = std::make_unique<Follower>();
  FixedVec point = At(15.0f, 0.0f);
  ASSERT_EQ(f->EnsurePosition(&point, FollowerFindPosition), 0);
  EXPECT_EQ(f->node, 1);
  EXPECT_EQ(f->path, &p);
  // 0x03 from the base, exclusive-or node 0's 0x01. Likewise node 1's 0x0F turns 0xFF into 0xF0,
  // and its 0x80 lands on a byte the base left at 0.
  EXPECT_EQ(f->planes[0][5], 0x02);
  EXPECT_EQ(f->planes[0][6], 0xF0);
  EXPECT_EQ(f->planes[0][7], 0x80);
  EXPECT_EQ(f->planes[2][9], 0x10) << "node 2's changes come only on reaching it";
  EXPECT_EQ(f->planes[1][9], 0x00);

  // Forward onto node 2 and back again leaves the planes as they were.
  uint8_t before[3][FOLLOWER_PLANE_SIZE];
  std::memcpy(before, f->planes, sizeof before);
  f->MoveForward();
  EXPECT_EQ(f->node, 2);
  // Reaching node 2 applies its changes: 0x10 ^ 0x30 = 0x20. MoveBack applies the same list once
  // more on leaving, 0x20 ^ 0x30 = 0x10, which restores the byte.
  EXPECT_EQ(f->planes[2][9], 0x20);
  f->MoveBack();
  EXPECT_EQ(f->node, 1);
  EXPECT_EQ(std::memcmp(before, f->planes, sizeof before), 0);
}

TEST(Follower, StepsWrapOnAClosedCircuitAndStopAtNodeZeroOfAnOpenPath) {
  PathWorld w;
  TrackPath& p = w.StraightPath(3, PATH_DRIVING | PATH_CLOSED, 10.0f);
  SetList(&p.nodes[0].visibilityChanges[1], {{4, 0x01, 0}});
  auto f = std::make_unique<Follower>();
  FixedVec point = At(15.0f, 0.0f);
  ASSERT_EQ(f->EnsurePosition(&point, FollowerFindPosition), 0);
  ASSERT_EQ(f->node, 1);
  // Node 0's change has been applied once, by the search. Each crossing between the last node and
  // node 0 toggles it, so this byte shows how many crossings were made.
  EXPECT_EQ(f->planes[1][4], 0x01);
  f->MoveForward();
  EXPECT_EQ(f->GetNextNode(), 0) << "the next node after the last is node 0";
  f->MoveForward();
  EXPECT_EQ(f->node, 0);
  EXPECT_EQ(f->planes[1][4], 0x00) << "node 0's changes applied again";
  f->MoveBack();
  EXPECT_EQ(f->node, 2) << "back from node 0 to the last node";
  EXPECT_EQ(f->planes[1][4], 0x01);

  p.flags = PATH_DRIVING;  // open
  // Set directly, so the planes are not touched and the byte stays 0x01. If MoveBack wrapped here
  // as on the closed circuit, it would toggle node 0's change and leave 0x00.
  f->node = 0;
  f->MoveBack();
  EXPECT_EQ(f->node, 0);
  EXPECT_EQ(f->planes[1][4], 0x01);
}
