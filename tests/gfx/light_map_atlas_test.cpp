// The light-map atlas packed texel by texel on the in-memory texture
// device, its texel conversion, refused shapes and freeing; and the flat
// default light map.
#include <gtest/gtest.h>

#include <vector>

#include "base/program_mode.h"
#include "gfx/light_map_atlas.h"
#include "gfx/lit_colour.h"
#include "texture_fixture.h"
#include "world/light_map_texture.h"

namespace {

// A strip whose texel (x, row r) tells its own place: red r mod 32, green
// r / 32 (in the 5-bit units that survive the plain conversion), blue x.
std::vector<uint8_t> Strip(int width, int length) {
  std::vector<uint8_t> s;
  for (int r = 0; r < length; r++)
    for (int x = 0; x < width; x++) {
      s.push_back(static_cast<uint8_t>((r % 32) << 3));
      s.push_back(static_cast<uint8_t>(((r / 32) % 32) << 3));
      s.push_back(static_cast<uint8_t>((x % 32) << 3));
      s.push_back(0xEE);  // ignored
    }
  return s;
}

// The strip row a plain-mode pixel came from, or -1 for a blue that does
// not match the texel's x.
int RowOf(uint16_t pixel, int x) {
  if ((pixel & 31) != (x % 32)) return -1;
  return ((pixel >> 10) & 31) + 32 * ((pixel >> 5) & 31);
}

using LightMapAtlasTest = TextureCacheTest;

TEST_F(LightMapAtlasTest, FiveColumnsInOneTexture) {
  std::vector<uint8_t> strip = Strip(16, 1000);
  LightMapAtlas atlas;
  ASSERT_EQ(atlas.Build(0, 16, 1000, strip.data(), 256, 8), 1);
  EXPECT_EQ(atlas.columnsPerTexture, 16);
  EXPECT_EQ(atlas.rowsPerStep, 248);
  EXPECT_EQ(atlas.columnsNeeded, 5);
  EXPECT_EQ(atlas.textureCount, 1);
  Texture* t = atlas.textures[0];
  EXPECT_STREQ(t->name, "!!LMAP00");
  EXPECT_EQ(FindTexture("!!LMAP00"), t);
  MemoryDeviceTexture* d = Device(t);
  EXPECT_EQ(d->width, 256);
  EXPECT_EQ(d->format, D3DFMT_A1R5G5B5);
  EXPECT_EQ(d->managed, 1);
  // Every texel of the five columns: row (k x 248 + y) mod 1000.
  for (int k = 0; k < 5; k++)
    for (int y = 0; y < 256; y++)
      for (int x = 0; x < 16; x++)
        ASSERT_EQ(RowOf(d->Pixel16(0, k * 16 + x, y), x), (k * 248 + y) % 1000)
            << "column " << k << " y " << y << " x " << x;
  // The fifth column closes the strip: rows 992..999 then 0..247.
  EXPECT_EQ(RowOf(d->Pixel16(0, 64, 0), 0), 992);
  EXPECT_EQ(RowOf(d->Pixel16(0, 64, 7), 0), 999);
  EXPECT_EQ(RowOf(d->Pixel16(0, 64, 8), 0), 0);
  EXPECT_EQ(RowOf(d->Pixel16(0, 79, 255), 15), 247);
  // The seam: column 1 repeats the last 8 rows of column 0.
  EXPECT_EQ(RowOf(d->Pixel16(0, 16, 0), 0), 248);
  EXPECT_EQ(RowOf(d->Pixel16(0, 0, 255), 0), 255);
  EXPECT_EQ(d->Pixel16(0, 80, 0), 0) << "unused columns stay empty";
  EXPECT_EQ(d->Pixel16(0, 255, 255), 0);
}

TEST_F(LightMapAtlasTest, TheStripRunsOnAcrossTextures) {
  std::vector<uint8_t> strip = Strip(128, 1000);
  LightMapAtlas atlas;
  ASSERT_EQ(atlas.Build(0, 128, 1000, strip.data(), 256, 8), 3);  // 5 columns, 2 per texture
  EXPECT_STREQ(atlas.textures[2]->name, "!!LMAP02");
  MemoryDeviceTexture* second = Device(atlas.textures[1]);
  EXPECT_EQ(RowOf(second->Pixel16(0, 0, 0), 0), 496);      // column 2
  EXPECT_EQ(RowOf(second->Pixel16(0, 128, 0), 0), 744);    // column 3
  MemoryDeviceTexture* third = Device(atlas.textures[2]);
  EXPECT_EQ(RowOf(third->Pixel16(0, 5, 8), 5), 0);         // column 4 wraps
  EXPECT_EQ(third->Pixel16(0, 128, 0), 0);
}

TEST_F(LightMapAtlasTest, TexelConversion) {
  struct Case {
    int saturating;
    uint8_t value;
    int channel;
  } cases[] = {
      {1, 200, 31}, {0, 200, 25}, {1, 124, 31}, {1, 123, 30}, {1, 0, 0},
      {0, 255, 31}, {0, 7, 0},    {0, 8, 1},    {1, 255, 31},
  };
  for (const Case& c : cases) {
    uint16_t t = LightMapTexel(c.saturating, c.value, c.value, c.value);
    EXPECT_EQ((t >> 10) & 31, c.channel) << int(c.value) << " saturating " << c.saturating;
    EXPECT_EQ((t >> 5) & 31, c.channel);
    EXPECT_EQ(t & 31, c.channel);
    EXPECT_EQ(t & 0x8000, 0) << "alpha bit 0";
  }
  EXPECT_EQ(LightMapTexel(0, 0xF8, 0, 0), 31 << 10);
  EXPECT_EQ(LightMapTexel(0, 0, 0xF8, 0), 31 << 5);
  // Through a build: one texel of 200 in each mode.
  const uint8_t texel[4] = {200, 200, 200, 0};
  LightMapAtlas a;
  ASSERT_EQ(a.Build(1, 1, 1, texel, 1, 0), 1);
  EXPECT_EQ(Device(a.textures[0])->Pixel16(0, 0, 0), 31 << 10 | 31 << 5 | 31);
  a.Free();
  ASSERT_EQ(a.Build(0, 1, 1, texel, 1, 0), 1);
  EXPECT_EQ(Device(a.textures[0])->Pixel16(0, 0, 0), 25 << 10 | 25 << 5 | 25);
}

TEST_F(LightMapAtlasTest, RefusedShapesBuildNothing) {
  std::vector<uint8_t> strip = Strip(16, 300);
  struct Case {
    int width, length, size, overlap;
    bool data;
    const char* what;
  } cases[] = {
      {0, 300, 256, 8, true, "column width 0"},
      {-4, 300, 256, 8, true, "negative width"},
      {300, 300, 256, 8, true, "wider than the texture"},
      {16, 300, 256, 256, true, "overlap equal to the size"},
      {16, 300, 256, 400, true, "overlap above the size"},
      {16, 300, 256, -1, true, "negative overlap"},
      {16, 0, 256, 8, true, "empty strip"},
      {16, 300, 256, 8, false, "no texels"},
  };
  const int cached = CachedTextureCount();
  for (const Case& c : cases) {
    LightMapAtlas atlas;
    EXPECT_EQ(atlas.Build(0, c.width, c.length, c.data ? strip.data() : nullptr, c.size, c.overlap), 0) << c.what;
    EXPECT_EQ(atlas.textureCount, 0) << c.what;
    EXPECT_EQ(CachedTextureCount(), cached) << c.what;
  }
}

TEST_F(LightMapAtlasTest, FreeDeletesTheTexturesOnce) {
  const int cached = CachedTextureCount();
  LightMapAtlas empty;
  empty.Free();  // nothing to delete
  EXPECT_EQ(CachedTextureCount(), cached);

  std::vector<uint8_t> strip = Strip(128, 1000);
  {
    LightMapAtlas atlas;
    ASSERT_EQ(atlas.Build(1, 128, 1000, strip.data(), 256, 8), 3);
    EXPECT_EQ(CachedTextureCount(), cached + 3);
    EXPECT_EQ(device.live, 3);
    // Building again replaces the old textures instead of adding to them.
    ASSERT_EQ(atlas.Build(1, 16, 1000, strip.data(), 256, 8), 1);
    EXPECT_EQ(CachedTextureCount(), cached + 1);
    atlas.Free();
    EXPECT_EQ(atlas.textureCount, 0);
    EXPECT_EQ(atlas.textures, nullptr);
    EXPECT_EQ(CachedTextureCount(), cached);
    ASSERT_EQ(atlas.Build(1, 16, 1000, strip.data(), 256, 8), 1);
  }  // the destructor frees
  EXPECT_EQ(CachedTextureCount(), cached);
  EXPECT_EQ(device.live, 0);

  // All textures freed with the device first: Free must not touch them.
  LightMapAtlas atlas;
  ASSERT_EQ(atlas.Build(1, 16, 1000, strip.data(), 256, 8), 1);
  FreeAllTextures(1);
  atlas.Free();
  EXPECT_EQ(atlas.textureCount, 0);
}

TEST_F(LightMapAtlasTest, AFailedLockStopsTheBuild) {
  std::vector<uint8_t> strip = Strip(128, 1000);
  device.failLockLevel = 0;
  LightMapAtlas atlas;
  EXPECT_EQ(atlas.Build(0, 128, 1000, strip.data(), 256, 8), 1);
  device.failLockLevel = -1;
}

TEST_F(LightMapAtlasTest, FlatDefaultLightMap) {
  const int mode = ProgramMode;
  const int use2x = CfgUse2XTex;
  AmbientRed = 200;
  AmbientGreen = 100;
  AmbientBlue = 40;
  CfgUse2XTex = 0;  // saturating
  ProgramMode = MODE_NORMAL;
  CreateFlatLightMapTexture();
  ASSERT_NE(LightMapTexture, nullptr);
  ASSERT_EQ(LightMapTexture->textureCount, 1);
  MemoryDeviceTexture* d = Device(LightMapTexture->textures[0]);
  EXPECT_EQ(d->width, 8);
  EXPECT_EQ(d->Pixel16(0, 7, 7), 25 << 10 | 12 << 5 | 5);  // half of each, >> 2
  CreateFlatLightMapTexture();  // again: the old one is freed first
  EXPECT_EQ(CachedTextureCount(), 2);
  FreeLightMapTexture();
  EXPECT_EQ(LightMapTexture, nullptr);
  EXPECT_EQ(CachedTextureCount(), 1);  // the null texture

  // Forgotten after the device freed every texture: nothing is left behind
  // and nothing is deleted twice.
  CreateFlatLightMapTexture();
  FreeAllTextures(1);
  ForgetLightMapTexture();
  EXPECT_EQ(LightMapTexture, nullptr);
  FreeLightMapTexture();
  for (int noGraphics : {MODE_NOGFX, MODE_INVISIBLE}) {
    ProgramMode = noGraphics;
    CreateFlatLightMapTexture();
    EXPECT_EQ(LightMapTexture, nullptr);
  }
  ProgramMode = mode;
  CfgUse2XTex = use2x;
}

}  // namespace
