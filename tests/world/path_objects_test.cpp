// The paths' visibility lists follow the world's objects when a layout
// object is added, deleted or renumbered.
#include <gtest/gtest.h>

#include <vector>

#include "path_fixtures.h"

using namespace path_fixtures;

namespace {

std::vector<int> Indices(const ObjectIdList& l) {
  std::vector<int> v;
  for (int i = 0; i < l.count; ++i) v.push_back(l.entries[i].objectIndex);
  return v;
}

void SetList(ObjectIdList* l, std::initializer_list<int> indices) {
  *l = ObjectIdList();
  l->count = static_cast<int32_t>(indices.size());
  l->entries = new ObjectIdEntry[indices.size()];
  int i = 0;
  // Every entry gets mask 0x11, so an entry appended by AddObjectToPaths, whose mask is 255, can
  // be told from those laid here.
  for (int k : indices) l->entries[i++] = {static_cast<int16_t>(k), 0x11, 0};
}

}  // namespace

TEST(PathObjects, ListsOfEveryConfigurationFollowAddsRemovalsAndRenumbering) {
  PathWorld w;
  delete[] w.world.configs;
  w.world.configs = new TrackConfig[2];
  w.world.configCount = 2;
  for (int c = 0; c < 2; ++c) {
    TrackPath& p = w.world.configs[c].path;
    p.flags = PATH_DRIVING;
    p.nodeCount = 2;
    p.nodes = new PathNode[2];
    for (ObjectIdList& l : p.visibilityBase) SetList(&l, {1, 2});
    SetList(&p.nodes[1].visibilityChanges[2], {2, 1, 3});
  }
  w.world.SetCurrentPaths();

  // The new object goes to the end of the base lists only. Had node 1's change list received it
  // too, removing object 1 would leave {2, 5, 3} there.
  w.world.AddObjectToPaths(5);
  for (int c = 0; c < 2; ++c)
    for (const ObjectIdList& l : w.world.configs[c].path.visibilityBase) {
      EXPECT_EQ(Indices(l), (std::vector<int>{1, 2, 5}));
      EXPECT_EQ(l.entries[2].mask, 255);
    }

  // Removal fills the gap with the last entry instead of shifting the rest, so order is not kept:
  // {1, 2, 5} becomes {5, 2}, and {2, 1, 3} becomes {2, 3}.
  w.world.RemoveObjectFromPaths(1);
  for (int c = 0; c < 2; ++c) {
    const TrackPath& p = w.world.configs[c].path;
    EXPECT_EQ(Indices(p.visibilityBase[1]), (std::vector<int>{5, 2}));
    EXPECT_EQ(Indices(p.nodes[1].visibilityChanges[2]), (std::vector<int>{2, 3}));
  }

  // Renumbering swaps the two numbers: {5, 2} becomes {5, 3}, while a list holding both, {2, 3},
  // becomes {3, 2} and gains no duplicate.
  w.world.RenumberObjectInPaths(2, 3);
  for (int c = 0; c < 2; ++c) {
    const TrackPath& p = w.world.configs[c].path;
    EXPECT_EQ(Indices(p.visibilityBase[0]), (std::vector<int>{5, 3}));
    EXPECT_EQ(Indices(p.nodes[1].visibilityChanges[2]), (std::vector<int>{3, 2}));
  }
  EXPECT_EQ(Messages.count, 0);
}
