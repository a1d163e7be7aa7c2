// The tyre-mark ring: the sampling cadence of a strip, the links and alphas,
// the wrap of the ring, the node window and the fade, and the batches drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "gfx/tyre_marks.h"
#include "recording_engine.h"

namespace {

FixedVec At(int x) { return FixedVec{x * 65536, 0, 0}; }
// A quarter of a unit to the side of At(x): with 65536 as one unit, 65536 / 4 = 16384 in y. The
// pair gives a mark its two edge points.
FixedVec Beside(int x) { return FixedVec{x * 65536, 65536 / 4, 0}; }

// The ring, its write index and its wrapped flag are globals, so they are cleared on both sides of
// each test. The index numbers expected below hold only because every test starts at slot 0.
class TyreMarkTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearTyreMarks(); }
  void TearDown() override { ClearTyreMarks(); }

  // One sample of a running strip; returns the new previous index.
  static int Sample(int previous, int x, float alpha = 1.0f, int node = 5) {
    FixedVec a = At(x), b = Beside(x);
    return AddTyreMark(&a, &b, alpha, previous, node);
  }
};

// The first three samples of a strip each add a segment. After that the last segment is moved
// along with the wheel, and every eighth sample adds a new one: 3 + 8 = 11, then 19 and 27.
TEST_F(TyreMarkTest, ThreeSegmentsThenOneEveryEighthSample) {
  int previous = -1;
  std::vector<int> added;
  for (int sample = 1; sample <= 27; sample++) {
    const int before = TyreMarkWriteIndex;
    previous = Sample(previous, sample);
    if (TyreMarkWriteIndex != before) added.push_back(sample);
    // This holds for added and moved segments alike, because the returned index always names the
    // strip's newest segment.
    EXPECT_EQ(TyreMarks[previous].a.x, sample * 65536) << "the last segment follows the wheel";
  }
  EXPECT_EQ(added, (std::vector<int>{1, 2, 3, 11, 19, 27}));
  EXPECT_EQ(TyreMarkWriteIndex, 6);
}

// Three samples fill slots 0 to 2, and a fourth moves slot 2 instead of adding. The 0.7 passed for
// the first sample is not stored, since a start with alpha 0 lets the strip fade in.
TEST_F(TyreMarkTest, StripLinksAndAlphas) {
  int first = Sample(-1, 0, 0.7f);
  int second = Sample(first, 1, 0.5f);
  int third = Sample(second, 2, 3.0f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(TyreMarks[first].alpha, 0) << "a strip start is drawn transparent";
  EXPECT_EQ(TyreMarks[first].previous, nullptr);
  EXPECT_EQ(TyreMarks[first].next, &TyreMarks[second]);
  EXPECT_EQ(TyreMarks[second].previous, &TyreMarks[first]);
  EXPECT_EQ(TyreMarks[second].alpha, 128);  // round(0.5 x 255)
  EXPECT_EQ(TyreMarks[third].alpha, 255);   // clamped
  EXPECT_EQ(TyreMarks[third].next, nullptr);
  // A moved segment takes the new alpha and node and keeps its link.
  int moved = Sample(third, 3, -0.5f, 9);
  EXPECT_EQ(moved, third);
  // The alpha is clamped at both ends: 3.0 gave 255 above, and -0.5 gives 0 here.
  EXPECT_EQ(TyreMarks[third].alpha, 0);
  EXPECT_EQ(TyreMarks[third].node, 9);
  EXPECT_EQ(TyreMarks[third].previous, &TyreMarks[second]);
  // Valid indices end at kTyreMarkSegments - 1. The refused call returns -1 and adds nothing, so
  // the write index stays at 3.
  EXPECT_EQ(Sample(kTyreMarkSegments, 0), -1) << "an index outside the ring is refused";
  EXPECT_EQ(TyreMarkWriteIndex, 3);
}

// Slots 0 and 1 form one strip, and one-segment strips fill the rest until the write index returns
// to 0. The next sample then reuses slot 0, the segment that slot 1 is linked to.
TEST_F(TyreMarkTest, WrappedRingOverwritesTheOldestAndCutsItsStrip) {
  int start = Sample(-1, 0);
  int continued = Sample(start, 1, 0.8f);
  ASSERT_EQ(continued, 1);
  while (TyreMarkWriteIndex != 0) Sample(-1, 2);
  EXPECT_EQ(TyreMarksWrapped, 1);
  // The wrap alone cuts nothing. The link goes only when slot 0 is written again, or slot 1 would
  // be joined to an unrelated mark.
  EXPECT_EQ(TyreMarks[1].previous, &TyreMarks[0]);
  int overwritten = Sample(-1, 7);  // the 8193rd
  EXPECT_EQ(overwritten, 0);
  EXPECT_EQ(TyreMarks[0].a.x, 7 * 65536);
  EXPECT_EQ(TyreMarks[1].previous, nullptr) << "the segment that continued it starts a strip";
  EXPECT_EQ(TyreMarks[1].alpha, 0);
  EXPECT_EQ(TyreMarkWriteIndex, 1);
}

// The window includes from and excludes to. When from is not below to it runs over the end of the
// node numbers: (5, 2) takes 5 and up, then 0 and 1, but not 2 to 4.
TEST_F(TyreMarkTest, NodeWindow) {
  struct Case {
    int from, to, node;
    bool drawn;
  } cases[] = {
      {5, 2, 5, true},    {5, 2, 4000, true}, {5, 2, 0, true}, {5, 2, 1, true},
      {5, 2, 2, false},   {5, 2, 4, false},   {3, 7, 3, true}, {3, 7, 6, true},
      {3, 7, 7, false},   {3, 7, 2, false},   {0, 0, 0, true}, {0, 0, 8191, true},
      {4, 4, 4, true},    {4, 4, 3, true},    // from == to wraps: every node
  };
  for (const Case& c : cases)
    EXPECT_EQ(TyreMarkNodeInWindow(c.node, c.from, c.to), c.drawn)
        << "window (" << c.from << ", " << c.to << ") node " << c.node;
}

// Here k counts from the oldest segment. The factor is (k + 8192 - count) / 512, at most 1, so
// fading begins once count passes 7680. For alpha 255, k 0 and count 7700 it is 492 / 512, which
// gives 245.
TEST_F(TyreMarkTest, FullRingFadesItsOldest512Linearly) {
  struct Case {
    int alpha, k, count, drawn;
  } cases[] = {
      {200, 0, 8192, 0},     {200, 256, 8192, 100}, {200, 511, 8192, 200},
      {200, 512, 8192, 200}, {255, 0, 7700, 245},   {255, 20, 7700, 255},
      {255, 0, 7680, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TyreMarkFadedAlpha(c.alpha, c.k, c.count), c.drawn) << c.k << " of " << c.count;
}

class TyreMarkDrawTest : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    Start();
    ClearTyreMarks();
  }
  void TearDown() override {
    ClearTyreMarks();
    RecordingEngine::TearDown();
  }
  // The pointers refer to entries of device->calls, so the tests collect them after their drawing
  // is done.
  std::vector<const D3DCall*> Draws() const {
    std::vector<const D3DCall*> out;
    for (const D3DCall& c : device->calls)
      if (std::strcmp(c.name, "DrawIndexedPrimitive") == 0) out.push_back(&c);
    return out;
  }
};

TEST_F(TyreMarkDrawTest, OnlyTheWindowsMarksAreDrawn) {
  FixedVec a = At(0), b = Beside(0);
  int p = AddTyreMark(&a, &b, 1.0f, -1, 5);
  p = AddTyreMark(&a, &b, 1.0f, p, 6);
  p = AddTyreMark(&a, &b, 1.0f, p, 1);
  int q = AddTyreMark(&a, &b, 1.0f, -1, 3);   // outside (5, 2)
  AddTyreMark(&a, &b, 1.0f, q, 3);
  DrawTyreMarks(5, 2);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->arg[2], 6u);  // three segments, two vertices each
  EXPECT_EQ(draws[0]->arg[4], 4u);  // two quads
  // 255 in batch marks a segment that was left out of the drawing.
  EXPECT_EQ(TyreMarks[3].batch, 255);
  EXPECT_EQ(TyreMarks[4].batch, 255);
  EXPECT_EQ(TyreMarks[2].batch, 0);
  // Two segments of two vertices come before this one, so its first vertex is 4.
  EXPECT_EQ(TyreMarks[2].vertex, 4);
  EXPECT_EQ(GetRenderStateCached(D3DRS_ZWRITEENABLE), 1u) << "depth writes back on";
  EXPECT_EQ(GetRenderStateCached(D3DRS_ALPHABLENDENABLE), 0u);
}

// A quad needs the vertices of both its segments. Slot 0 lies outside the window, yet its two
// vertices are added so that slot 1 can be joined to it: four vertices, two triangles.
TEST_F(TyreMarkDrawTest, AStripCutByTheWindowAddsItsPreviousAgain) {
  FixedVec a = At(0), b = Beside(0);
  int p = AddTyreMark(&a, &b, 1.0f, -1, 1);   // outside (2, 9)
  p = AddTyreMark(&a, &b, 1.0f, p, 2);
  DrawTyreMarks(2, 9);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->arg[2], 4u) << "the previous segment's vertices come along";
  EXPECT_EQ(draws[0]->arg[4], 2u);
}

TEST_F(TyreMarkDrawTest, AFullRingIsDrawnInEightBatches) {
  // The points never change, so the loop can fill the ring only because segments are added by
  // sample count and not by distance travelled.
  FixedVec a = At(0), b = Beside(0);
  int p = -1;
  while (!(TyreMarksWrapped && TyreMarkWriteIndex == 0)) p = AddTyreMark(&a, &b, 1.0f, p, 7);
  // One strip over the whole ring, except where it closes on its oldest
  // segment: 8191 quads, 1024 in each of seven batches and the rest in the eighth.
  DrawTyreMarks(0, 0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 8u);
  for (int i = 0; i < 7; i++) EXPECT_EQ(draws[i]->arg[4], 2048u) << "batch " << i;
  // 8192 - 1 - 7168 leaves 1023 quads, or 2046 triangles.
  EXPECT_EQ(draws[7]->arg[4], 2u * (kTyreMarkSegments - 1 - 7 * 1024));
}

}  // namespace
