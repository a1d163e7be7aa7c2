#include "gfx/software_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/engine/display_setup.h"
#include "platform/d3d_types.h"

namespace {

constexpr uint16_t INK = 0xABCD;
constexpr uint16_t GUARD = 0x5555;

// A 16 x 12 image inside a buffer with guard pixels to the right of every
// row and rows below it, so a write outside the image shows.
class SoftwareFillTest : public ::testing::Test {
 protected:
  static constexpr int W = 16, H = 12, STRIDE = 24, ROWS = 16;
  void SetUp() override {
    buffer.assign(STRIDE * ROWS, GUARD);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) buffer[y * STRIDE + x] = 0;
    FillPixels = buffer.data();
    FillPitch = STRIDE * 2;
    ScreenWidth = W;
    ScreenHeight = H;
    ClipRowTop = 0;
    ClipRowBottom = H;
  }
  void TearDown() override {
    FillPixels = nullptr;
    ScreenWidth = ScreenHeight = 0;
    ClipRowTop = ClipRowBottom = 0;
  }
  uint16_t At(int x, int y) const { return buffer[y * STRIDE + x]; }
  // One row as text: '#' filled, '.' empty.
  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < W; ++x) s += At(x, y) == INK ? '#' : '.';
    return s;
  }
  bool GuardsIntact() const {
    for (int y = 0; y < ROWS; ++y)
      for (int x = 0; x < STRIDE; ++x)
        if ((x >= W || y >= H) && buffer[y * STRIDE + x] != GUARD) return false;
    return true;
  }
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2) {
    TriX[0] = x0, TriY[0] = y0, TriX[1] = x1, TriY[1] = y1, TriX[2] = x2, TriY[2] = y2;
    FillTriangle(INK);
  }
  int Filled() const {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += At(x, y) == INK;
    return n;
  }
  std::vector<uint16_t> buffer;
};

}  // namespace

TEST_F(SoftwareFillTest, SpansWriteExactlyTheirPixels) {
  struct Case {
    int x0, x1;
    const char* row;
  } cases[] = {
      {3, 4, "...#............"},  {4, 4, "................"},  {3, 8, "...#####........"},
      {4, 8, "....####........"},  {0, 16, "################"}, {5, 3, "................"},
      {-3, 2, "##.............."}, {14, 40, "..............##"},  // kept inside the width
  };
  for (const Case& c : cases) {
    SetUp();
    SetFillColour(INK);
    SetFillRow(2);
    FillSpan(c.x0, c.x1);
    EXPECT_EQ(Row(2), c.row) << c.x0 << ".." << c.x1;
    EXPECT_EQ(Row(1), "................");
    EXPECT_TRUE(GuardsIntact());
  }
  SetFillRow(H);
  FillSpan(0, W);
  SetFillRow(-1);
  FillSpan(0, W);
  EXPECT_TRUE(GuardsIntact()) << "rows outside the image are not written";
}

TEST_F(SoftwareFillTest, RectanglesAndClearing) {
  FillRect(2, 1, 5, 3, INK);
  EXPECT_EQ(Row(0), "................");
  EXPECT_EQ(Row(1), "..###...........");
  EXPECT_EQ(Row(2), "..###...........");
  EXPECT_EQ(Row(3), "................");
  FillRect(0, 5, 4, 5, INK);
  EXPECT_EQ(Row(5), "................") << "y0 == y1 fills nothing";
  FillRect(10, 9, 30, 40, INK);
  EXPECT_EQ(Row(11), "..........######");
  EXPECT_TRUE(GuardsIntact());
  ClearSurface(INK);
  EXPECT_EQ(Filled(), W * H);
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(SoftwareFillTest, SteepTriangleRows) {
  // (0, 0), (0, 8), (8, 8) pixels: the left edge straight down, the right
  // edge one pixel per row.
  Triangle(0, 0, 0, 32, 32, 32);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(Row(y), std::string(y, '#') + std::string(W - y, '.')) << y;
  EXPECT_EQ(Row(8), "................") << "the bottom row is exclusive";
}

TEST_F(SoftwareFillTest, ShallowTriangleRows) {
  // An x-major right edge steps to its crossing before each span.
  Triangle(0, 0, 0, 8, 64, 8);
  EXPECT_EQ(Row(0), "#######.........");
  EXPECT_EQ(Row(1), "###############.");
  EXPECT_EQ(Row(2), "................");
}

TEST_F(SoftwareFillTest, WindingFlatTrianglesAndNegativeTops) {
  Triangle(0, 0, 32, 32, 0, 32);  // the other winding
  EXPECT_EQ(Filled(), 0);
  Triangle(0, 4, 40, 5, 20, 7);  // all three in pixel row 1
  EXPECT_EQ(Filled(), 0);
  Triangle(0, -4, 0, 32, 32, 32);  // top vertex above the image
  EXPECT_EQ(Filled(), 0);
}

TEST_F(SoftwareFillTest, ClipBandAndImageHeight) {
  ClipRowTop = 3;
  ClipRowBottom = 6;
  Triangle(0, 0, 0, 32, 32, 32);
  for (int y = 0; y < H; ++y) {
    std::string expected = y >= 3 && y < 6 ? std::string(y, '#') + std::string(W - y, '.') : std::string(W, '.');
    EXPECT_EQ(Row(y), expected) << y;
  }
  // A band reaching past the image stops at the image's last row.
  SetUp();
  ClipRowBottom = 100;
  Triangle(0, 0, 0, 400, 400, 400);
  EXPECT_EQ(Row(H - 1), "###########.....");
  EXPECT_TRUE(GuardsIntact());
  // A band of 0, 0 (reset) draws nothing.
  SetUp();
  ClipRowTop = ClipRowBottom = 0;
  Triangle(0, 0, 0, 32, 32, 32);
  EXPECT_EQ(Filled(), 0);
}

TEST_F(SoftwareFillTest, MiddleVertexChangesOneEdge) {
  // Top (8, 0), left (0, 4), bottom (8, 8) pixels: the left edge is x-major,
  // steps two pixels per row to its crossing before each span, and at row 4
  // continues from the left vertex to the bottom one; the right edge runs
  // straight down at x 8.
  Triangle(32, 0, 0, 16, 32, 32);
  const char* rows[] = {"......##........", "....####........", "..######........", "########........",
                        ".#######........", "...#####........", ".....###........", ".......#........",
                        "................"};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(Row(y), rows[y]) << y;
  EXPECT_TRUE(GuardsIntact());
}
