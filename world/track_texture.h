// The track's texture table: the materials of road, kerbs, grass and walls
// that surfaces, cross-sections, flags and revolved models refer to by
// index. This holds the records and their reading; their colours and
// materials are worked out by the texture code of the later load phases.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

struct Material;
struct WorldReader;

// Largest palette, stop and pattern-row counts a texture record may hold.
constexpr int TRACK_TEXTURE_MAX_PALETTE = 256;
constexpr int TRACK_TEXTURE_MAX_STOPS = 256;
constexpr int TRACK_TEXTURE_MAX_ROWS = 256;
// Most records a world file's texture table may hold.
constexpr int TRACK_TEXTURE_MAX_COUNT = 4096;

struct TrackTexture {
  char name[16] = {};         // material name
  char textureName[16] = {};  // picture file name; empty: no texture
  Colour patternColour = {};  // average colour of the pattern
  Colour averageColour = {};  // average colour of the used part of the picture
  Colour finalColour = {};    // patternColour x averageColour / 256
  int32_t surfaceKind = 0;    // 0..11, one of the world's surface-kind values
  int32_t mapping = 0;        // 0..7, orientation of the square picture
  int32_t flags = 0;          // bit 2: some object uses the record
  int32_t extra = 0;          // bump kind, amplitude, scale exponent
  uint8_t alphaBlend = 0;     // the texture name ends in "ALPHA"
  uint8_t alphaTest = 0;      // the texture name ends in "ATEST"
  int32_t patternRows = 1;
  int32_t patternValue = 8;
  uint8_t width = 64, height = 64, left = 0, top = 0;  // used rectangle, 1/64 of the picture
  int32_t paletteCount = 0;
  Colour* palette = nullptr;  // paletteCount colours
  int32_t stopCount = 0;
  int32_t* stops = nullptr;   // stopCount 16.16 positions across the surface
  uint8_t* cells = nullptr;   // stopCount x patternRows x 4 palette indices (255 none)
  Material* material = nullptr;  // engine material, none until loaded

  TrackTexture();  // the defaults: one palette colour, one stop at 1.0, cells 0, 255, 0, 255
  ~TrackTexture();
  TrackTexture(const TrackTexture&) = delete;
  TrackTexture& operator=(const TrackTexture&) = delete;
  void FreePattern();

  // Reads the record of a version-247 file: names, average colour, the
  // pattern (ReadPattern), surface kind, mapping, flags, extra; then
  // "Right1_Hazard" and "concrete2" get surface kind 10. Counts outside
  // their limits or the file's remaining bytes fail the reader.
  static void Read(TrackTexture* t, WorldReader* file, int version);
  static void ReadPattern(TrackTexture* t, WorldReader* file, int version);
};

struct TrackTextureTable {
  int32_t count = 0;
  TrackTexture* records = nullptr;  // count records, new[]

  TrackTextureTable();  // one record with the defaults
  ~TrackTextureTable();
  TrackTextureTable(const TrackTextureTable&) = delete;
  TrackTextureTable& operator=(const TrackTextureTable&) = delete;
  void Free();

  // Frees the old records, reads the count and the records. Returns false
  // (the reader failed) on a damaged table, which is then left empty.
  bool Read(WorldReader* file, int version);
};
