// The glyph font: loading the generated font and small hand-made files,
// the version rules, refusing damaged files, the preparation of glyphs and
// joins, rasterising, and text width.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "gfx/software_fill.h"
#include "platform/message_box.h"
#include "glyph_font_fixture.h"
#include "support/temp_folder.h"

namespace {

// Each test loads into the global GlyphTable, so TearDown frees it before the next test can see
// leftovers. Message boxes are silenced for the length of a test, because many cases make a load
// fail on purpose.
class GlyphFont : public ::testing::Test {
 protected:
  void SetUp() override { SetMessageBoxSilent(true); }
  void TearDown() override {
    FreeGlyphs();
    SetMessageBoxSilent(false);
  }
  // Writes the bytes to the place LoadGlyphs is then told to read and passes on its result: 1 when
  // the font was taken, 0 when it was refused.
  int Load(const FontFile& f) {
    dir.WriteFile("data/abc/abc.abc", f.bytes);
    return LoadGlyphs("data\\abc\\abc.abc", nullptr);
  }
  TempFolder dir;
};

TEST_F(GlyphFont, GeneratedFontCoversEveryPrintableCharacter) {
  std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(LoadGlyphs(), 1);
  // Entry 0 is the space, code 32, so code 33 reads entry 1 and code 255 reads entry 223, the last
  // of 224.
  for (int code = 33; code < 256; ++code) {
    const Glyph& g = GlyphTable[code - 32];
    bool unassigned = code == 160 || code == 127 || code == 129 || code == 141 || code == 143 || code == 144;
    // These six codes may stay blank in the generated font, so nothing is asked of them.
    if (unassigned) continue;
    EXPECT_GT(g.triangleCount, 0) << "code " << code;
    EXPECT_LE(g.advance, 7.0f) << "code " << code;
    EXPECT_GE(g.bitmapWidth, 1);
    // The bitmap width is the advance scaled from 7 units to 9 columns, so an advance of at most 7
    // gives at most 9.
    EXPECT_LE(g.bitmapWidth, 9);
    int covered = 0;
    // Adds one for each coverage value above 32 and stops at the glyph's own columns, so a glyph
    // with nothing but faint coverage counts as empty.
    for (int i = 0; i < g.bitmapWidth * GLYPH_BITMAP_ROWS; ++i) covered += g.bitmap[i] > 32;
    EXPECT_GT(covered, 0) << "code " << code << " has an empty coverage bitmap";
  }
  // The space is blank but has a width.
  EXPECT_EQ(GlyphTable[0].triangleCount, 0);
  EXPECT_GT(GlyphTable[0].advance, 1.5f);
  // The cast matters where char is signed: byte 156 would otherwise read as -100 and never match.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint8_t>(SymbolText[i][0]), 156 + i);
}

TEST_F(GlyphFont, EveryGeneratedGlyphFindsACellInTheFiveAtlases) {
  std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(LoadGlyphs(), 1);
  CfgMaxTexRes = 4096;
  BuildFontAtlas();
  for (int i = 0; i < GLYPH_COUNT; ++i) {
    const Glyph& g = GlyphTable[i];
    EXPECT_GE(g.atlas, 0);
    EXPECT_LT(g.atlas, FONT_ATLASES);
    // The space has no triangles but still needs a cell of its own, because the other empty glyphs
    // borrow it. Hence entry 0 is tested together with the glyphs that have points.
    if (i == 0 || g.pointCount > 0) {
      // A cell with no width is how a glyph that found no room shows up here.
      EXPECT_GT(g.uRight, g.uLeft) << "glyph " << i << " did not fit";
      EXPECT_LE(g.uRight, 1.0f);
      EXPECT_LT(g.vTop, g.vBottom);
      EXPECT_NE(FontAtlas[g.atlas], nullptr);
    } else {
      EXPECT_EQ(g.uLeft, GlyphTable[0].uLeft) << "an empty glyph takes the space's cell";
      EXPECT_EQ(g.atlas, GlyphTable[0].atlas);
    }
  }
  ClearFontAtlases();
}

TEST_F(GlyphFont, VersionsDecideTheRecordsAndTheBitmaps) {
  struct Case {
    int version;
    int records;
    int bitmapBytes;
  };
  // The versions sit at the edges of the rules: 246 has 224 records and 245 has 99; 209 is the
  // last below the 100-byte bitmaps and 142 the last below the 64-byte ones.
  for (Case c : {Case{246, 224, 100}, Case{245, 99, 100}, Case{209, 99, 64}, Case{142, 99, 0}}) {
    SCOPED_TRACE(c.version);
    ASSERT_EQ(Load(MakeFont(c.version, c.records)), 1);
    // With 99 records, entry 98 (code 130) is the last one filled and entry 99 (code 131) the
    // first left empty.
    EXPECT_EQ(GlyphTable[98].triangleCount, 1);
    EXPECT_EQ(GlyphTable[99].triangleCount, c.records == 224 ? 1 : 0) << "code 131";
    int loaded = 0;
    // MakeFont fills bitmaps with 0x55, so counting that value tells how many bytes came from the
    // file. For version 209 that is 64, and the rest of the array must hold something else.
    for (uint8_t b : GlyphTable[5].bitmap) loaded += b == 0x55;
    EXPECT_EQ(loaded, c.bitmapBytes);
    if (c.records == 99) {
      // An empty glyph measures as a glyph of width 1.
      EXPECT_FLOAT_EQ(GlyphTable[200].advance, 1.0f);
      EXPECT_EQ(GlyphTable[200].bitmapWidth, 1);
      // Byte 0xC8 is code 200, entry 168, which also lies past the 99 records. Its width of 1 unit
      // at size 0.7 gives 1 x 0.7 / 7 = 0.1.
      EXPECT_NEAR(GetTextWidth("\xC8", 0.7f), 1.0f * 0.7f / 7.0f, 1e-6f);
    }
  }
}

TEST_F(GlyphFont, DamagedFilesAreRefusedAndLeaveNoGlyphs) {
  struct Case {
    const char* what;
    FontFile file;
  };
  std::vector<Case> cases;
  cases.push_back({"wrong magic", FontFile(246, "KVCHAX")});
  cases.push_back({"later version", MakeFont(247, 224)});
  // Version 246 needs 224 records, so reading stops after 100 good ones, and those must be dropped
  // as well.
  cases.push_back({"ends early", MakeFont(246, 100)});
  // Puts the bad record first and follows it with 223 empty valid ones. The file then has its full
  // length, and the bad record is the one reason left to refuse it.
  auto withBadRecord = [](std::vector<float> pts, std::vector<int> edges, std::vector<int> tris, std::vector<int> joins) {
    FontFile f(246);
    Record(&f, pts, edges, tris, joins, 100);
    for (int i = 1; i < 224; ++i) Record(&f, {}, {}, {}, {}, 100);
    return f;
  };
  // Two points allow the indices 0 and 1, so 2 is the first value out of range.
  cases.push_back({"edge point out of range", withBadRecord({0, 0, 1, 1}, {0, 2}, {}, {})});
  cases.push_back({"negative edge point", withBadRecord({0, 0, 1, 1}, {-1, 1}, {}, {})});
  cases.push_back({"triangle point out of range", withBadRecord({0, 0, 1, 1, 2, 2}, {}, {0, 1, 3}, {})});
  // The record has one edge, number 0, so a join to edge 1 points past the list.
  cases.push_back({"join edge out of range", withBadRecord({0, 0, 1, 1}, {0, 1}, {}, {0, 1, 1, 1})});
  cases.push_back({"point not a number", withBadRecord({0, NAN, 1, 1}, {}, {}, {})});
  FontFile huge(246);
  // A point takes 8 bytes, so this count times 8 no longer fits in 32 bits. A size check has to
  // survive that product.
  huge.Int(0x7FFFFFFF);
  cases.push_back({"huge count", huge});
  FontFile negative(246);
  negative.Int(-5);
  cases.push_back({"negative count", negative});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.file), 0);
    // The whole table is walked, not just entry 0, since a refused file may have filled other
    // entries before the damage was met.
    for (const Glyph& g : GlyphTable) {
      ASSERT_EQ(g.pointCount, 0);
      ASSERT_EQ(g.triangleCount, 0);
      ASSERT_EQ(g.points, nullptr);
    }
  }
  EXPECT_EQ(LoadGlyphs("data\\abc\\missing.abc", nullptr), 0);
}

TEST_F(GlyphFont, PreparationSetsAdvanceBitmapWidthAndEdgeAngles) {
  FontFile f(246);
  Record(&f, {0.2f, 0.0f, 1.0f, 1.0f}, {0, 1}, {}, {}, 100);  // all x <= 1
  Record(&f, {0.0f, 0.0f, 7.0f, 9.0f}, {1, 0}, {}, {}, 100);
  Record(&f, {0.0f, 0.0f, 3.5f, 0.0f}, {}, {}, {}, 100);
  for (int i = 3; i < 224; ++i) Record(&f, {}, {}, {}, {}, 100);
  ASSERT_EQ(Load(f), 1);
  EXPECT_FLOAT_EQ(GlyphTable[0].advance, 1.0f);
  EXPECT_EQ(GlyphTable[0].bitmapWidth, 1);
  // The angle is atan2(dy, dx) from the edge's first point to its second: (0.2, 0) to (1, 1) gives
  // dy = 1, dx = 0.8.
  EXPECT_NEAR(GlyphTable[0].edges[0].angle, std::atan2(1.0f, 0.8f), 1e-6f);
  EXPECT_FLOAT_EQ(GlyphTable[1].advance, 7.0f);
  EXPECT_EQ(GlyphTable[1].bitmapWidth, 9);
  // This edge is stored as {1, 0} and so runs from (7, 9) back to (0, 0). Both differences are
  // negative, and the angle must keep that direction, about -2.23 rather than 0.91.
  EXPECT_NEAR(GlyphTable[1].edges[0].angle, std::atan2(-9.0f, -7.0f), 1e-6f);
  EXPECT_EQ(GlyphTable[2].bitmapWidth, 5);  // round(9 x 3.5 / 7) = round(4.5)
}

TEST_F(GlyphFont, JoinSidesStartAndEndAtTheGlyphsOwnPoints) {
  // Two cross edges: A vertical at x = 1, B vertical at x = 5, each given
  // in both directions, joined with every combination of flags.
  FontFile f(246);
  std::vector<float> pts = {1, 2, 1, 4, 5, 2, 5, 4};
  // Edges 0 and 1 are the same segment in opposite directions, as are 2 and 3. With two flags per
  // join this makes 2 x 2 x 2 x 2 = 16 joins.
  std::vector<int> edges = {0, 1, 1, 0, 2, 3, 3, 2};
  std::vector<int> joins;
  for (int a = 0; a < 2; ++a)
    for (int b = 2; b < 4; ++b)
      for (int fa : {1, 0})
        for (int fb : {1, 0}) joins.insert(joins.end(), {a, b, fa, fb});
  Record(&f, pts, edges, {}, joins, 100);
  for (int i = 1; i < 224; ++i) Record(&f, {}, {}, {}, {}, 100);
  ASSERT_EQ(Load(f), 1);
  const Glyph& g = GlyphTable[0];
  ASSERT_EQ(g.joinCount, 16);
  for (int j = 0; j < g.joinCount; ++j) {
    const GlyphJoin& join = g.joins[j];
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(testing::Message() << "join " << j << " side " << k);
      // SideStart and SideEnd look the points up through the edges, while SidePoint gets neither
      // points nor edges and relies on what loading stored in the join. The two ways must agree at
      // 0 and at 1.
      GlyphPoint s0 = join.SideStart(g.points, g.edges, k), p0 = join.SidePoint(k, 0.0f);
      GlyphPoint s1 = join.SideEnd(g.points, g.edges, k), p1 = join.SidePoint(k, 1.0f);
      EXPECT_NEAR(p0.x, s0.x, 1e-4f);
      EXPECT_NEAR(p0.y, s0.y, 1e-4f);
      EXPECT_NEAR(p1.x, s1.x, 1e-4f);
      EXPECT_NEAR(p1.y, s1.y, 1e-4f);
      EXPECT_FLOAT_EQ(s0.x, 1.0f);
      EXPECT_FLOAT_EQ(s1.x, 5.0f);
    }
    // The two sides take the two different points of each edge.
    EXPECT_NE(join.SideStart(g.points, g.edges, 0).y, join.SideStart(g.points, g.edges, 1).y);
    EXPECT_NE(join.SideEnd(g.points, g.edges, 0).y, join.SideEnd(g.points, g.edges, 1).y);
  }
}

// A 64 x 64 software target for rasterising.
struct Target {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(64 * 64, 0);
  // Member initialisers run before the constructor body, so these fields hold the old globals by
  // the time the body overwrites them.
  uint16_t* savedPixels = FillPixels;
  int savedPitch = FillPitch;
  int32_t savedW = ScreenWidth, savedH = ScreenHeight;
  Target() {
    FillPixels = pixels.data();
    // The pitch is in bytes: 64 pixels of 2 bytes each.
    FillPitch = 128;
    ScreenWidth = ScreenHeight = 64;
    ClipRowTop = 0;
    ClipRowBottom = 64;
  }
  // The globals must be put back here, or FillPixels would point into a vector that is about to be
  // destroyed.
  ~Target() {
    FillPixels = savedPixels;
    FillPitch = savedPitch;
    ScreenWidth = savedW;
    ScreenHeight = savedH;
    ClipRowTop = ClipRowBottom = 0;
  }
  int Filled() const {
    int n = 0;
    for (uint16_t p : pixels) n += p != 0;
    return n;
  }
  uint16_t At(int x, int y) const { return pixels[y * 64 + x]; }
};

TEST_F(GlyphFont, RasterisesTrianglesOfEitherTurnAndJoinSlices) {
  FontFile f(246);
  // Glyph 0: a square as two triangles, one stored each way round.
  Record(&f, {0, 0, 7, 0, 7, 9, 0, 9}, {}, {0, 1, 2, 0, 3, 2}, {}, 100);
  // Glyph 1: a straight stroke from edge A (x = 0, upwards) to edge B
  // (x = 7, downwards, as an outline runs round): a join that fills the
  // same square.
  Record(&f, {0, 0, 0, 9, 7, 0, 7, 9}, {0, 1, 3, 2}, {}, {0, 1, 1, 1}, 100);
  for (int i = 2; i < 224; ++i) Record(&f, {}, {}, {}, {}, 100);
  ASSERT_EQ(Load(f), 1);
  // A new Target for each glyph gives a blank picture, so the join cannot pass on pixels left by
  // the triangles.
  for (int glyph = 0; glyph < 2; ++glyph) {
    SCOPED_TRACE(glyph);
    Target t;
    // The box from (-0.5, -0.5) to (0.5, 0.5): pixels 16..47.
    GlyphTable[glyph].Rasterise(-0.5f, -0.5f, 1.0f, 1.0f, 0x1234);
    EXPECT_EQ(t.At(20, 20), 0x1234);
    EXPECT_EQ(t.At(44, 44), 0x1234);
    EXPECT_EQ(t.At(10, 20), 0);
    EXPECT_EQ(t.At(20, 50), 0);
    // The box is 32 x 32 = 1024 pixels. The margin of 70 allows about one row or column of pixels
    // along two of its sides.
    EXPECT_NEAR(t.Filled(), 32 * 32, 70);
  }
}

TEST_F(GlyphFont, TextWidthSkipsColourCodesAndTheLastGap) {
  ASSERT_EQ(Load(MakeFont(246, 224)), 1);  // every glyph 3.5 wide
  // Sizes scale by s / 7, so one glyph unit is 0.1 here. Each counted character adds its advance
  // plus a gap of 0.65, and one gap is taken off at the end: "ab" is 7.65 units or 0.765, and an
  // empty text comes out at -0.65 units.
  const float s = 0.7f, unit = s / 7.0f;
  struct Case {
    const char* text;
    float units;
  };
  const Case cases[] = {
      {"", -0.65f},
      {"^1", -0.65f},
      {"a", 3.5f},
      {"ab", 3.5f + 0.65f + 3.5f},
      {"^3a^8b", 3.5f + 0.65f + 3.5f},
      {"^9", 3.5f + 0.65f + 3.5f},   // not a colour code: two characters
      {"a^", 3.5f + 0.65f + 3.5f},   // a caret at the end is a character
      {"a\tb", 3.5f + 0.65f + 3.5f}, // control characters count nothing
  };
  for (const Case& c : cases) EXPECT_NEAR(GetTextWidth(c.text, s), c.units * unit, 1e-5f) << c.text;
}

}  // namespace
