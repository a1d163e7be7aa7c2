// Reversing a path for the reverse direction of a track, and restoring it.
#include <gtest/gtest.h>

#include <vector>

#include "path_fixtures.h"

using namespace path_fixtures;

namespace {

// Each texel holds its own index and each extra value that index plus 100, so a check can tell
// from the value where it came from and that both arrays moved alike.
void Fill(PathLightMap* m, int width, int height) {
  m->width = width;
  m->height = height;
  m->texels = new uint32_t[width * height];
  m->extra = new uint64_t[width * height];
  for (int i = 0; i < width * height; ++i) {
    m->texels[i] = static_cast<uint32_t>(i);
    m->extra[i] = static_cast<uint64_t>(100 + i);
  }
}

}  // namespace

TEST(PathReverse, ReversingTurnsNodesLimitsAndMasksAndKeepsSlotsAndCameras) {
  PathWorld w;
  TrackPath& p = w.StraightPath(3, PATH_DRIVING | PATH_CLOSED | PATH_REVERSIBLE);
  // Node 0 becomes node 2 of the three. Left and right change places, so a limit is negated and
  // moves to the opposite side: outerLow -7 turns into outerHigh 7, and roadHigh 3 into roadLow
  // -3.
  p.nodes[0].outerLow = -7.0f;
  p.nodes[0].roadHigh = 3.0f;
  p.nodes[0].IdealX = 1.5f;
  p.nodes[0].camera = 4;
  p.nodes[2].slots[0].rubber = 0.25f;
  p.nodes[2].distance = 9.0f;
  p.nodes[0].visibilityChanges[1].entries = new ObjectIdEntry[1]{{3, 0x01, 0}};
  p.nodes[0].visibilityChanges[1].count = 1;
  // ReversePath gets only the nodes and their count; the base visibility lists and the light maps
  // are turned by ReverseSelectedPath, which the next test calls.
  ReversePath(p.nodes, p.nodeCount);
  const PathNode& last = p.nodes[2];
  EXPECT_EQ(last.centre.x, 0);
  EXPECT_EQ(last.direction[0], -1.0f);
  EXPECT_EQ(last.outerHigh, 7.0f);
  EXPECT_EQ(last.outerLow, -6.0f);
  EXPECT_EQ(last.roadLow, -3.0f);
  EXPECT_EQ(last.IdealX, -1.5f);
  EXPECT_EQ(last.camera, 4) << "cameras travel with their node";
  // The eight mask bits are mirrored, bit 0 going to bit 7, and the change list stays with its
  // node.
  EXPECT_EQ(last.visibilityChanges[1].entries[0].mask, 0x80);
  EXPECT_EQ(p.nodes[0].slots[0].rubber, 0.25f) << "slots move with their node";
  EXPECT_EQ(p.nodes[0].distance, 9.0f);
}

TEST(PathReverse, ReversingTwiceRestoresNodesMasksAndLightMaps) {
  PathWorld w;
  TrackPath& p = w.StraightPath(5, PATH_DRIVING | PATH_CLOSED | PATH_REVERSIBLE);
  for (int i = 0; i < 5; ++i) {
    p.nodes[i].outerLow = -6.0f - static_cast<float>(i);
    p.nodes[i].roadHigh = 2.0f + 0.5f * static_cast<float>(i);
    p.nodes[i].IdealX = 0.1f * static_cast<float>(i);
    p.nodes[i].direction[1] = 0.25f * static_cast<float>(i);
  }
  p.visibilityBase[0].entries = new ObjectIdEntry[1]{{2, 0x0D, 0}};
  p.visibilityBase[0].count = 1;
  // One map larger than the turn (24 x 6 = 144 entries) and one smaller.
  p.lightMapCount = 2;
  p.lightMaps = new PathLightMap[2];
  Fill(&p.lightMaps[0], 16, 12);
  Fill(&p.lightMaps[1], 5, 1);
  std::vector<PathNode> before(5);
  for (int i = 0; i < 5; ++i) before[i].centre = p.nodes[i].centre;

  w.world.ReverseSelectedPath();
  EXPECT_EQ(w.world.reversed, 1);
  // 0x0D is 00001101 in binary; read backwards it is 10110000, or 0xB0.
  EXPECT_EQ(p.visibilityBase[0].entries[0].mask, 0xB0);
  // The small map turns by 144 mod 5 = 4: {4, 3, 2, 1, 0} -> {0, 4, 3, 2, 1}.
  EXPECT_EQ(std::vector<uint32_t>(p.lightMaps[1].texels, p.lightMaps[1].texels + 5),
            (std::vector<uint32_t>{0, 4, 3, 2, 1}));
  // The map of 192 entries is reversed and then read from entry 144 on, so entry 0 gets 191 - 144
  // = 47. The same step takes 47 back to 191 - (47 + 144) = 0, which is why a second reversal
  // restores the map.
  EXPECT_EQ(p.lightMaps[0].texels[0], 191u - 144u);

  w.world.ReverseSelectedPath();
  EXPECT_EQ(w.world.reversed, 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p.nodes[i].centre.x, before[i].centre.x);
    EXPECT_EQ(p.nodes[i].outerLow, -6.0f - static_cast<float>(i));
    EXPECT_EQ(p.nodes[i].roadHigh, 2.0f + 0.5f * static_cast<float>(i));
    EXPECT_EQ(p.nodes[i].IdealX, 0.1f * static_cast<float>(i));
    EXPECT_EQ(p.nodes[i].direction[1], 0.25f * static_cast<float>(i));
  }
  EXPECT_EQ(p.visibilityBase[0].entries[0].mask, 0x0D);
  for (int m = 0; m < 2; ++m) {
    const PathLightMap& map = p.lightMaps[m];
    for (int i = 0; i < map.width * map.height; ++i) {
      EXPECT_EQ(map.texels[i], static_cast<uint32_t>(i));
      EXPECT_EQ(map.extra[i], static_cast<uint64_t>(100 + i));
    }
  }
}
