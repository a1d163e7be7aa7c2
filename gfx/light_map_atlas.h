// The light-map atlas: a track's light map is one long strip of colour
// texels that closes on itself (strip length rows, each column width texels
// wide). The atlas cuts the strip into columns of texture-size rows and
// packs them side by side into square 16-bit textures "!!LMAP00",
// "!!LMAP01" ...; each column starts overlap rows before the row where the
// previous one ended, so filtering does not show the seams.
//
// Strip row r of column k (k x (size - overlap) <= r, cyclically, within
// size rows) lies in texture k / columnsPerTexture at x offset
// (k mod columnsPerTexture) x columnWidth and y offset r - k x (size - overlap).
#pragma once
#include <cstdint>

class Texture;

class LightMapAtlas {
 public:
  // An empty atlas: no textures, width, length and count 0.
  LightMapAtlas();
  // Free.
  ~LightMapAtlas();
  LightMapAtlas(const LightMapAtlas&) = delete;
  LightMapAtlas& operator=(const LightMapAtlas&) = delete;

  // Frees what the atlas held, then packs the strip (length x width texels
  // of 4 bytes: red, green, blue and an ignored byte, row after row) into
  // managed A1R5G5B5 textures of size x size. Saturating: each channel >> 2
  // limited to 31 (light up to twice the plain range); else channel >> 3.
  // Returns the number of textures made; 0 and nothing built when the width
  // is 0 or above the size, the overlap is negative or not below the size,
  // the length is not positive or there is no data. A texture that cannot be
  // made or locked ends the build with the textures made so far.
  int Build(int saturating, int width, int length, const uint8_t* data, int size, int overlap);

  // Deletes every texture and empties the atlas; nothing for an empty one.
  // A texture the cache no longer holds (all textures freed with the
  // device) is not deleted again.
  void Free();

  int columnsPerTexture = 0;  // size / width
  int rowsPerStep = 0;        // size - overlap
  int columnsNeeded = 0;      // ceil(length / rowsPerStep)
  int textureSize = 0;        // pixels, square
  int overlap = 0;            // rows repeated at the start of each column
  int columnWidth = 0;        // texels
  int stripLength = 0;        // rows
  int textureCount = 0;
  Texture** textures = nullptr;  // textureCount entries
};

// The 16-bit A1R5G5B5 texel (alpha bit 0) of a source colour.
uint16_t LightMapTexel(int saturating, uint8_t red, uint8_t green, uint8_t blue);
