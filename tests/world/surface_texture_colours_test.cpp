// The colours of the track's texture records: pattern colours, the average
// of the used part of a picture, the final colour and the dust flag the
// contact rays carry, the alpha flags and the used marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/message_list.h"
#include "support/temp_folder.h"
#include "world/track_surface.h"
#include "world/track_texture.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// A pattern of one row: the stops (16.16) and the cell bytes of each stop.
void SetPattern(TrackTexture* t, std::vector<Colour> palette, std::vector<int32_t> stops, std::vector<uint8_t> cells) {
  t->FreePattern();
  t->paletteCount = static_cast<int32_t>(palette.size());
  t->palette = new Colour[palette.size()];
  for (size_t i = 0; i < palette.size(); ++i) t->palette[i] = palette[i];
  t->stopCount = static_cast<int32_t>(stops.size());
  t->stops = new int32_t[stops.size()];
  for (size_t i = 0; i < stops.size(); ++i) t->stops[i] = stops[i];
  t->patternRows = 1;
  t->cells = new uint8_t[cells.size()];
  for (size_t i = 0; i < cells.size(); ++i) t->cells[i] = cells[i];
}

}  // namespace

TEST(TrackTextureColours, PatternColourWeighsThePaletteByTheStopsWidths) {
  TrackTextureTable table;
  TrackTexture& t = table.records[0];
  struct Case {
    const char* what;
    std::vector<int32_t> stops;
    std::vector<uint8_t> cells;
    Colour expected;
  } cases[] = {
      // Two valid bytes over the whole width: the plain average.
      {"two bytes", {65536}, {0, 255, 1, 255}, {60, 80, 100, 0}},
      // Four valid bytes: twice that, wrapping at 256.
      {"four bytes", {65536}, {0, 1, 0, 1}, {120, 160, 200, 0}},
      {"wrapping", {65536}, {1, 1, 1, 1}, {(4 * 100 / 2) % 256, (4 * 120 / 2) % 256, (4 * 140 / 2) % 256, 0}},
      // A quarter in colour 0, three quarters in colour 1.
      {"two stops", {16384, 65536}, {0, 255, 0, 255, 1, 255, 1, 255}, {80, 100, 120, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPattern(&t, {{20, 40, 60, 0}, {100, 120, 140, 0}}, c.stops, c.cells);
    table.ComputePatternColours();
    EXPECT_EQ(t.patternColour.r, c.expected.r);
    EXPECT_EQ(t.patternColour.g, c.expected.g);
    EXPECT_EQ(t.patternColour.b, c.expected.b);
    EXPECT_EQ(t.patternColour.flags, 0);
  }
  // A palette colour with bit 0 of its fourth byte makes the pattern raise dust.
  SetPattern(&t, {{20, 40, 60, 0}, {100, 120, 140, 1}}, {65536}, {0, 255, 0, 255});
  table.ComputePatternColours();
  EXPECT_EQ(t.patternColour.flags, 1);
}

TEST(TrackTextureColours, AverageOfTheRectangleTurnedByTheMappingOverTheRecordsArea) {
  // A 64 x 64 picture whose red is the column and green the row.
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      pixels[(y * 64 + x) * 4] = static_cast<uint8_t>(x);
      pixels[(y * 64 + x) * 4 + 1] = static_cast<uint8_t>(y);
      pixels[(y * 64 + x) * 4 + 2] = 200;
    }
  TrackTexture t;
  // The whole picture: the mean column and row.
  t.AverageFromPicture(pixels.data(), pixels.size());
  EXPECT_EQ(t.averageColour.r, 31);
  EXPECT_EQ(t.averageColour.g, 31);
  EXPECT_EQ(t.averageColour.b, 200);
  // The left quarter, 16 wide and 64 high.
  t.width = 16;
  t.AverageFromPicture(pixels.data(), pixels.size());
  EXPECT_EQ(t.averageColour.r, 7);
  EXPECT_EQ(t.averageColour.g, 31);
  // Mapping 5 swaps the axes: 64 x 16 pixels of the top rows, still divided by 16 x 64.
  t.mapping = 5;
  t.AverageFromPicture(pixels.data(), pixels.size());
  EXPECT_EQ(t.averageColour.r, 31);
  EXPECT_EQ(t.averageColour.g, 7);
  // No pixels: the default colour.
  t.AverageFromPicture(nullptr, 0);
  EXPECT_EQ(t.averageColour.r, TRACK_TEXTURE_DEFAULT_COLOUR.r);
}

TEST(TrackTextureColours, LoadSetsTheFinalColourAlphaFlagsAndTheRaysDustEntry) {
  TrackTexture t;
  std::snprintf(t.textureName, 16, "fenceALPHA");
  t.patternColour = {128, 255, 0, 1};
  t.averageColour = {200, 100, 50, 0};
  t.surfaceKind = 4;
  t.Load();
  EXPECT_EQ(t.alphaBlend, 1);
  EXPECT_EQ(t.alphaTest, 0);
  EXPECT_EQ(t.finalColour.r, 100);
  EXPECT_EQ(t.finalColour.g, 99);
  EXPECT_EQ(t.finalColour.b, 0);
  EXPECT_EQ(t.finalColour.flags, 1);
  TrackSurfaceEntry* e = SurfaceEntryOf(&t);
  ASSERT_EQ(e, &t.surface);
  EXPECT_EQ(e->kind, 4);
  EXPECT_EQ(e->flags, 1);
  EXPECT_EQ(e->dustColour[0], 100);
  // Two records of the same kind keep their own entries.
  TrackTexture other;
  other.surfaceKind = 4;
  other.Load();
  EXPECT_NE(SurfaceEntryOf(&other), e);
  EXPECT_EQ(SurfaceEntryOf(&other)->flags, 0);
  EXPECT_EQ(SurfaceEntryOf(nullptr), nullptr);
  std::snprintf(t.textureName, 16, "netatest");
  t.Load();
  EXPECT_EQ(t.alphaBlend, 0);
  EXPECT_EQ(t.alphaTest, 1);
  std::snprintf(t.textureName, 16, "ATEST");  // the ending alone is not enough
  t.Load();
  EXPECT_EQ(t.alphaTest, 0);
}

TEST(TrackTextureColours, EachPictureIsReadOnceAndAMissingOneIsReported) {
  TempFolder folder;
  CreateFolder("data");
  CreateFolder("data/pic");
  // A grey 64 x 64 picture of 3 bytes per pixel.
  WriteAll("data/pic/grey.raw", std::string(64 * 64 * 3, '\x50'));
  WriteAll("data/pic/tiny.raw", std::string(8 * 8 * 3, '\x50'));
  TrackTextureTable table;
  table.Free();
  table.count = 4;
  table.records = new TrackTexture[4];
  std::snprintf(table.records[0].textureName, 16, "grey");
  std::snprintf(table.records[1].textureName, 16, "GREY");
  table.records[1].width = 32;  // half the picture, still grey
  std::snprintf(table.records[2].textureName, 16, "tiny");
  table.records[2].averageColour = {1, 2, 3, 0};
  table.records[3].averageColour = {1, 2, 3, 0};  // no picture
  ClearMessages();
  table.ComputeAverageColours();
  EXPECT_EQ(table.records[0].averageColour.r, 0x50);
  EXPECT_EQ(table.records[1].averageColour.g, 0x50);
  EXPECT_EQ(table.records[2].averageColour.r, 1);  // kept
  EXPECT_EQ(table.records[3].averageColour.r, TRACK_TEXTURE_DEFAULT_COLOUR.r);
  EXPECT_EQ(LastMessageLine(), "Texture error : tiny");
}

TEST(TrackTextureColours, MarkUsedFlagsTheRecordsTheObjectsReferTo) {
  World w;
  BuildSmallWorld(&w);
  CurrentWorld = &w;
  w.textures.records[0].flags = 0;
  w.textures.records[1].flags = 4;
  static_cast<SurfaceObject*>(w.objects[2])->edges[0].texture = 0;
  for (int k = 1; k < static_cast<SurfaceObject*>(w.objects[2])->edgeCount; ++k)
    static_cast<SurfaceObject*>(w.objects[2])->edges[k].texture = 0;
  static_cast<ClothFlag*>(w.objects[7])->texture = 0;
  w.textures.MarkUsed();
  EXPECT_EQ(w.textures.records[0].flags & 4, 4);
  EXPECT_EQ(w.textures.records[1].flags & 4, 0);
  CurrentWorld = nullptr;
}
