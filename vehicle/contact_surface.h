// The surface a contact ray touched: what kind of ground it is (the grip
// and the sound follow from the kind), whether it raises dust and in which
// colour. The world keeps one in each of its texture records.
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
