// Deleting world objects from the loaded sample track: the last object
// takes the place of a deleted one in every visibility list, and clearing
// the layout objects leaves no list or cell naming an object that is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "support/temp_folder.h"
#include "world_fixtures.h"

namespace {

class WorldLayoutObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(world_fixtures::LoadGeneratedSampleTrack(&world), 1);
    ASSERT_GT(world.objectCount, 3);
  }

  // Every object index named by any visibility list of any configuration.
  std::multiset<int> ListedIndices() const {
    std::multiset<int> ids;
    auto add = [&ids](const ObjectIdList& l) {
      for (int k = 0; k < l.count; ++k) ids.insert(l.entries[k].objectIndex);
    };
    for (int c = 0; c < world.configCount; ++c) {
      const TrackPath& p = world.configs[c].path;
      for (const ObjectIdList& l : p.visibilityBase) add(l);
      for (int n = 0; n < p.nodeCount; ++n)
        for (const ObjectIdList& l : p.nodes[n].visibilityChanges) add(l);
    }
    return ids;
  }

  TempFolder folder;
  World world;
};

}  // namespace

TEST_F(WorldLayoutObjects, TheLastObjectMovesIntoTheDeletedOnesPlace) {
  const int count = world.objectCount;
  const int hole = 1, last = count - 1;
  WorldObject* moved = world.objects[last];
  const std::multiset<int> before = ListedIndices();
  world.DeleteObject(hole);
  EXPECT_EQ(world.objectCount, count - 1);
  EXPECT_EQ(world.objects[hole], moved);
  EXPECT_EQ(world.objects[last], nullptr);
  const std::multiset<int> after = ListedIndices();
  EXPECT_EQ(after.count(hole), before.count(last)) << "the moved object keeps its entries under its new index";
  EXPECT_EQ(after.count(last), 0u) << "no list names the old last index";
  for (int i = 0; i < count - 1; ++i)
    if (i != hole) EXPECT_EQ(after.count(i), before.count(i)) << i;
}

TEST_F(WorldLayoutObjects, ClearingTheLayoutLeavesNoListOrCellNamingAGoneObject) {
  const int count = world.objectCount;
  world.layoutObjectCount = 2;  // the last two stand in for objects of a layout
  world.ClearLayoutObjects();
  EXPECT_EQ(world.objectCount, count - 2);
  EXPECT_EQ(world.layoutObjectCount, 0);
  for (int id : ListedIndices()) EXPECT_LT(id, world.objectCount);
  std::set<const WorldObject*> present(world.objects, world.objects + world.objectCount);
  for (int j = 0; j < WORLD_GRID_SIZE; ++j)
    for (int i = 0; i < WORLD_GRID_SIZE; ++i) {
      const GridCell& cell = world.cells[j][i];
      for (int k = 0; k < cell.objectCount; ++k)
        EXPECT_TRUE(present.count(world.squareObjects[cell.firstEntry + k])) << "cell " << i << ", " << j;
    }
  // With no layout objects nothing is deleted.
  world.ClearLayoutObjects();
  EXPECT_EQ(world.objectCount, count - 2);
}
