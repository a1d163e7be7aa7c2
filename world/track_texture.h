// The track's texture table: the materials of road, kerbs, grass and walls
// that surfaces, cross-sections, flags and revolved models refer to by
// index, with the colours the program uses where a texture is too small or
// too far to draw. Records are read in load phase 2 (track_texture.cpp);
// their colours are worked out in phases 8 and 14 and their materials
// loaded in phase 15 (track_texture_colours.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/colour.h"
#include "world/track_surface.h"

struct Material;
struct WorldReader;

// Largest palette, stop and pattern-row counts a texture record may hold.
constexpr int TRACK_TEXTURE_MAX_PALETTE = 256;
constexpr int TRACK_TEXTURE_MAX_STOPS = 256;
constexpr int TRACK_TEXTURE_MAX_ROWS = 256;
// Most records a world file's texture table may hold.
constexpr int TRACK_TEXTURE_MAX_COUNT = 4096;

// The colour a record without a picture (or a failed one) averages to.
constexpr Colour TRACK_TEXTURE_DEFAULT_COLOUR = {128, 128, 128, 0};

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
  TrackSurfaceEntry surface = {};  // what a contact ray on this record points to (SurfaceEntryOf)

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

  // averageColour from a picture 64 pixels wide (4 bytes per pixel, red
  // first; byteCount bytes): the record's rectangle turned by its mapping,
  // its red, green and blue sums divided by the record's height x width.
  // Without pixels, or with an empty rectangle, the default colour.
  void AverageFromPicture(const uint8_t* pixels, size_t byteCount);
  // Sets the alpha flags from the texture name's ending ("ALPHA" or
  // "ATEST", any case), loads the material when the program draws, and
  // works out finalColour = patternColour x averageColour / 256 with the
  // pattern's dust bit.
  void Load();
};

// The picture coordinates (u, v) turned by one of the eight mappings of a
// record (mapping & 7).
void TurnTextureCoordinates(int mapping, double u, double v, double* outU, double* outV);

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

  // Recomputes bit 2 of every record's flags: set for every record that a
  // cross-section triangle, a surface edge, a cloth flag or a revolved
  // model's edge of the current world refers to (when this is its table).
  void MarkUsed();
  // patternColour of every record: over every row, stop and valid cell
  // byte, the palette colour times the stop's width, divided by
  // 2 x patternRows (each channel wraps at 256); its fourth byte is 1 when
  // some palette colour has bit 0 of its fourth byte.
  void ComputePatternColours();
  // averageColour of every record from "data\pic\<textureName>.raw", each
  // picture read once for all the records that name it (any case); a
  // record without a picture gets the default colour; a picture that
  // cannot be read or is narrower than 64 pixels gives "Texture error :"
  // with its name and leaves the record's colour.
  void ComputeAverageColours();
  // TrackTexture::Load of every record (after a display change).
  void ReloadMaterials();
};
