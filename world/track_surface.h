// The record a contact ray points to when it hits a track surface.
#pragma once
#include <cstdint>

// Surface kinds 6 and 10 are walls.
constexpr int32_t SURFACE_KIND_WALL = 6;
constexpr int32_t SURFACE_KIND_WALL_2 = 10;

struct TrackSurfaceEntry {
  uint8_t dustColour[3];   // red, green, blue
  int32_t kind;            // 0..11, the index of the grip and surface tables
  uint8_t flags;           // bit 0: raises dust
};

struct TrackTexture;

// The surface entry of a track texture record that a contact ray points
// to, kept in the record itself: the record's surface kind (clamped to
// 0..11), its final colour as the dust colour, and the dust flag from bit 0
// of the final colour's fourth byte. Null for no record.
TrackSurfaceEntry* SurfaceEntryOf(TrackTexture* texture);
