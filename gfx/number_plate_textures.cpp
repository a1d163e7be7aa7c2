// Drawing the number-plate textures: the four plate texts of a plate
// texture are rasterised with the glyph font into a 16-bit image by the
// software fill and the image becomes the plate material's texture.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/config.h"
#include "gfx/colour.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/glyph_font.h"
#include "gfx/number_plate.h"
#include "gfx/software_fill.h"
#include "gfx/special_textures.h"
#include "gfx/texture_file.h"

namespace {

constexpr int kImage = 512;

// The colour of a "^n" code: bits 0, 1, 2 of the digit give red, green and
// blue at full strength; "^8" gives black.
uint32_t CodeColour(int digit) {
  if (digit == 8) return 0;
  return PackPixel16(digit & 1 ? 255 : 0, digit & 2 ? 255 : 0, digit & 4 ? 255 : 0);
}

// Draws one plate text, starting in black. The clip rows cover 120 of the band's 128 rows, for
// example 128 to 248 for band 1, which leaves a gap before the next plate.
void DrawBand(int band, const char* text) {
  ClipRowTop = 128 * band;
  ClipRowBottom = 128 * band + 120;
  char line[PLATE_TEXT_SIZE + 1] = {};
  std::memcpy(line, text, PLATE_TEXT_SIZE);
  const PlateTextPlace place = PlaceOnPlate(line, band);
  float x = place.x;
  uint32_t colour = 0;
  for (int i = 0; line[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // A colour code uses up two characters and moves x by nothing. A '^' without a digit 0 to 8
    // after it is drawn as a glyph. Reading i + 1 stays inside the array because line ends in a
    // zero.
    if (c == '^' && line[i + 1] >= '0' && line[i + 1] <= '8') {
      colour = CodeColour(line[i + 1] - '0');
      ++i;
      continue;
    }
    // The glyph table starts at the space character, so a lower code would give a negative index.
    if (c < 32) continue;
    const Glyph& g = GlyphTable[c - 32];
    g.Rasterise(x, place.topY, place.size, 0.46875f, colour);
    // Advances count sevenths of the character size, with 0.65 added as spacing. An advance of
    // 6.35 therefore moves x by exactly one size.
    x += (g.advance + 0.65f) * place.size / 7.0f;
  }
}

}  // namespace

// Points the global fill target and screen size at a local buffer, draws the four slots of texture
// k on white, then expands the pixels to four bytes each. The globals must be put back before
// returning, since buffer dies here; the clip rows are not restored but left at 0.
void RenderPlateImage(int k, std::vector<uint8_t>* image) {
  std::vector<uint16_t> buffer(kImage * kImage);
  image->assign(kImage * kImage * 4, 0);
  uint16_t* savedPixels = FillPixels;
  const int savedPitch = FillPitch;
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight;
  const int savedSlices = GlyphJoinSlices;
  FillPixels = buffer.data();
  // The pitch is in bytes, two for each 16-bit pixel.
  FillPitch = kImage * 2;
  ScreenWidth = ScreenHeight = kImage;
  GlyphJoinSlices = 7;
  ClipRowTop = 0;
  ClipRowBottom = kImage;
  ClearSurface(PackPixel16(255, 255, 255));
  for (int b = 0; b < 4; ++b) DrawBand(b, PlateSlots[4 * k + b].text);
  ClipRowTop = ClipRowBottom = 0;
  FillPixels = savedPixels;
  FillPitch = savedPitch;
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  GlyphJoinSlices = savedSlices;
  for (int i = 0; i < kImage * kImage; ++i) {
    int r, g, b;
    UnpackPixel16(buffer[i], &r, &g, &b);
    uint8_t* p = &(*image)[i * 4];
    p[0] = static_cast<uint8_t>(r);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(b);
    p[3] = 255;
  }
}

void UpdatePlateTextures() {
  std::vector<uint8_t> image;
  for (int k = 0; k < PLATE_TEXTURES; ++k) {
    if (!PlateTextureDirty[k]) continue;
    PlateTextureDirty[k] = 0;
    Material* material = PlateMaterials[k];
    if (material) {
      Texture* old = material->texture;
      // The material lets go of the old texture before it is deleted, so it does not keep a
      // dangling pointer. NullTexture is not deleted here.
      material->SetTexture(nullptr);
      if (old && old != NullTexture) DeleteTexture(old);
    }
    RenderPlateImage(k, &image);
    if (!material || !EngineDevice) continue;
    // The plate texture is at most 128 x 128.
    const int32_t savedLimit = CfgMaxTexRes;
    if (CfgMaxTexRes > 128) CfgMaxTexRes = 128;
    // The override points into image, so it is cleared right after loading, before the next turn
    // refills the vector or the function's end frees it.
    RawImageOverride = RawImage{kImage, image.data()};
    char name[24];
    std::snprintf(name, sizeof name, "PLATES%d.raw", k);
    Texture* texture = nullptr;
    LoadNamedTexture(name, D3DFMT_R5G6B5, &texture);
    RawImageOverride = RawImage{0, nullptr};
    CfgMaxTexRes = savedLimit;
    material->SetTexture(texture);
  }
}
