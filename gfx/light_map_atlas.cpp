/*
 * Cuts a long strip of light values into columns and packs them side by side into square 16-bit
 * textures. Build works out the layout, creates the named textures and copies the rows through
 * LightMapTexel; neighbouring columns share some rows. Free finds the textures again under the
 * same names, so the name pattern must match in both, and Build calls it first to drop any earlier
 * atlas.
 */
#include "gfx/light_map_atlas.h"

#include <cstdio>
#include <cstring>

#include "gfx/engine/texture.h"
#include "gfx/engine/texture_device.h"

LightMapAtlas::LightMapAtlas() = default;

LightMapAtlas::~LightMapAtlas() { Free(); }

// Packs five bits per channel and leaves the top bit zero. Saturating mode doubles the brightness
// and clamps it: 100 gives 25 instead of 12, and 200 gives 31 instead of 25.
uint16_t LightMapTexel(int saturating, uint8_t red, uint8_t green, uint8_t blue) {
  auto channel = [saturating](uint8_t v) -> unsigned {
    if (!saturating) return v >> 3;
    unsigned s = v >> 2;
    return s > 31 ? 31 : s;
  };
  return static_cast<uint16_t>(channel(red) << 10 | channel(green) << 5 | channel(blue));
}

void LightMapAtlas::Free() {
  // The device may have freed every texture already (its window closed
  // first, or the graphics were rebuilt): delete only the atlas's own
  // textures still cached under their names, never a freed one.
  for (int i = 0; i < textureCount; i++) {
    char name[TEXTURE_NAME_SIZE];
    std::snprintf(name, sizeof name, "!!LMAP%02d", i);
    if (textures[i] && FindTexture(name) == textures[i]) DeleteTexture(textures[i]);
  }
  delete[] textures;
  textures = nullptr;
  textureCount = 0;
  columnWidth = 0;
  stripLength = 0;
  columnsNeeded = 0;
}

int LightMapAtlas::Build(int saturating, int width, int length, const uint8_t* data, int size, int overlap_) {
  Free();
  // These checks also keep columnsPerTexture and rowsPerStep at 1 or more, so the divisions below
  // never divide by zero.
  if (width <= 0 || width > size || overlap_ < 0 || overlap_ >= size || length <= 0 || !data) return 0;
  columnWidth = width;
  stripLength = length;
  textureSize = size;
  overlap = overlap_;
  columnsPerTexture = size / width;
  rowsPerStep = size - overlap;
  // Both counts round up. Size 256, overlap 16, width 32 and length 1000 give 240 rows per step, 5
  // columns and, at 8 columns per texture, 1 texture.
  columnsNeeded = (length + rowsPerStep - 1) / rowsPerStep;
  const int wanted = (columnsNeeded + columnsPerTexture - 1) / columnsPerTexture;
  textures = new Texture*[wanted]();
  TextureDevice* device = CurrentTextureDevice();
  for (int i = 0; i < wanted; i++) {
    char name[TEXTURE_NAME_SIZE];
    std::snprintf(name, sizeof name, "!!LMAP%02d", i);
    Texture* texture = nullptr;
    if (CreateTexture(name, size, size, D3DFMT_A1R5G5B5, &texture, TEXTURE_PLAIN, 1, 0) != 0 || !texture) break;
    // Counted before the lock, so that Free also deletes a texture whose lock failed.
    textures[textureCount++] = texture;
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!texture->deviceTexture || !device->LockLevel(texture->deviceTexture, 0, &bits, &pitch)) break;
    for (int y = 0; y < size; y++) std::memset(bits + static_cast<long>(y) * pitch, 0, static_cast<size_t>(size) * 2);
    for (int c = 0; c < columnsPerTexture; c++) {
      const long k = static_cast<long>(i) * columnsPerTexture + c;
      if (k >= columnsNeeded) break;
      // Each column advances by less than its height when there is an overlap: in the example
      // above, column 0 holds rows 0 to 255 and column 1 starts at 240. Column 4 starts at 960 and
      // wraps to row 0 after row 999, closing the strip into a loop.
      long row = (k * rowsPerStep) % length;
      for (int y = 0; y < size; y++, row = row + 1 == length ? 0 : row + 1) {
        const uint8_t* source = data + row * width * 4;
        uint8_t* target = bits + static_cast<long>(y) * pitch + static_cast<long>(c) * width * 2;
        for (int x = 0; x < width; x++) {
          uint16_t texel = LightMapTexel(saturating, source[x * 4], source[x * 4 + 1], source[x * 4 + 2]);
          target[x * 2] = static_cast<uint8_t>(texel & 0xFF);
          target[x * 2 + 1] = static_cast<uint8_t>(texel >> 8);
        }
      }
    }
    device->UnlockLevel(texture->deviceTexture, 0);
  }
  return textureCount;
}
