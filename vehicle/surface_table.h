// The surface table: what the car needs to know of each surface kind.
//
// Indexed by surface kind 0 .. 11. The car step reads the rolling
// resistance coefficient and the tyre model the curve selector; the first
// value and the shade byte are carried for other users of the table.
#pragma once
#include <cstdint>

constexpr int SURFACE_KINDS = 12;

struct SurfaceProperties {
  float a;                 // carried for other users of the table
  float rolling;           // rolling-resistance coefficient
  uint8_t curve;           // tyre curve: TYRE_CURVE_A (0) or TYRE_CURVE_B (1)
  uint8_t shade;           // carried for other users of the table
};

extern const SurfaceProperties SurfaceTable[SURFACE_KINDS];
