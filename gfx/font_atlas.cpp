/*
 * Draws the glyph outlines into a 512 x 512 software image per atlas and turns each image into an
 * alpha texture for text. BuildFontAtlas points the global fill target at its own buffer, packs
 * the glyphs in rows and records each one's atlas and texture cell in GlyphTable;
 * MakeAtlasMaterial then shrinks and uploads the image. The glyphs must be loaded and prepared
 * first, because the packing relies on their advance.
 */
#include "gfx/font_atlas.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "gfx/software_fill.h"
#include "gfx/texture_file.h"

Material* FontAtlas[FONT_ATLASES];
int CurrentFontAtlas = -1;

void ClearFontAtlases() {
  for (Material*& m : FontAtlas) m = nullptr;
}

namespace {

// The texture of an atlas image: white with the coverage as alpha, at most
// 256 x 256 (the "Max Tex Res" limit of the creation), with its mip chain.
Material* MakeAtlasMaterial(const char* name, std::vector<uint8_t>* image) {
  int limit = CfgMaxTexRes > 256 ? 256 : CfgMaxTexRes;
  if (limit < 1) limit = 1;
  int size = FONT_ATLAS_SIZE;
  // Halving keeps the size a power of two: a limit of 100 takes 512 down to 64. The image is
  // reduced in place, so the caller has to write it afresh for the next atlas.
  while (size > limit) {
    Reduce2x2(image->data(), size, 1);
    size /= 2;
  }
  Texture* texture = nullptr;
  if (CreateTexture(name, size, size, D3DFMT_A4R4G4B4, &texture, TEXTURE_PLAIN, -1, 0) != 0 || !texture)
    return nullptr;
  TextureDevice* device = CurrentTextureDevice();
  int levels = texture->deviceTexture ? device->LevelCount(texture->deviceTexture) : 0;
  for (int level = 0; level < levels; ++level) {
    if (level > 0) {
      Reduce2x2(image->data(), size, 1);
      size = size > 1 ? size / 2 : 1;
    }
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!device->LockLevel(texture->deviceTexture, level, &bits, &pitch)) break;
    ConvertRawPixels(image->data(), size, size, 4, bits, pitch);
    device->UnlockLevel(texture->deviceTexture, level);
  }
  return CreateMaterial(texture, 0, 0, 1, 0, nullptr);
}

}  // namespace

void BuildFontAtlas() {
  ClearFontAtlases();
  std::vector<uint16_t> buffer(FONT_ATLAS_SIZE * FONT_ATLAS_SIZE);
  std::vector<uint8_t> image(FONT_ATLAS_SIZE * FONT_ATLAS_SIZE * 4);
  // Rasterise draws through these globals, so all of them must be put back before returning;
  // otherwise FillPixels would point at freed memory.
  uint16_t* savedPixels = FillPixels;
  int savedPitch = FillPitch;
  int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight;
  int savedSlices = GlyphJoinSlices;
  FillPixels = buffer.data();
  FillPitch = FONT_ATLAS_SIZE * 2;
  ScreenWidth = ScreenHeight = FONT_ATLAS_SIZE;
  GlyphJoinSlices = 7;
  int next = 0;
  for (int n = 0; n < FONT_ATLASES && next < GLYPH_COUNT; ++n) {
    std::fill(buffer.begin(), buffer.end(), 0);
    float x = -1.0f, rowTop = -0.984375f, rowV = -1.0f;
    ClipRowTop = 0;
    ClipRowBottom = 121;
    bool full = false;
    for (; next < GLYPH_COUNT && !full; ++next) {
      Glyph& g = GlyphTable[next];
      // A glyph without points borrows the cell of glyph 0, which is why glyph 0 is always given a
      // cell of its own first, even when empty.
      if (next != 0 && g.pointCount == 0) {
        const Glyph& space = GlyphTable[0];
        g.atlas = space.atlas;
        g.uLeft = space.uLeft;
        g.uRight = space.uRight;
        g.vTop = space.vTop;
        g.vBottom = space.vBottom;
        continue;
      }
      // The full 7-unit box is 0.3125 wide, or 80 of the 512 pixels; an advance of 3.5 takes 40.
      float w = g.advance * 0.3125f / 7.0f;
      if (x + w > 1.0f) {
        x = -1.0f;
        rowTop += 0.5f;
        rowV += 0.5f;
        ClipRowTop += 128;
        ClipRowBottom += 128;
        // Four rows of 128 pixels fit. The break skips the loop's increment, so the glyph that
        // found no room is placed first in the next atlas.
        if (rowTop > 0.99f) {
          full = true;
          break;
        }
      }
      g.Rasterise(x, rowTop, 0.3125f, 0.46875f, 255);
      g.atlas = n;
      g.uLeft = (x + 1.0f) / 2.0f;
      g.uRight = (x + w + 1.0f) / 2.0f;
      g.vTop = (rowV + 1.0f) / 2.0f;
      g.vBottom = rowV / 2.0f + 0.74f;
      x += w + 0.03125f;
    }
    for (int i = 0; i < FONT_ATLAS_SIZE * FONT_ATLAS_SIZE; ++i) {
      uint8_t* p = &image[i * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = buffer[i] ? 255 : 0;
    }
    char name[16];
    std::snprintf(name, sizeof name, "FONT%dALPHA", n);
    FontAtlas[n] = MakeAtlasMaterial(name, &image);
    if (!FontAtlas[n]) AddMessagePair(TXT_3a_cantcrea, name, &Palette[9]);
  }
  FillPixels = savedPixels;
  FillPitch = savedPitch;
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  GlyphJoinSlices = savedSlices;
  ClipRowTop = ClipRowBottom = 0;
  CurrentFontAtlas = -1;
}
