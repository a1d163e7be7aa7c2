// The light at a car's place on the track: sampled from the light map
// that the track's path holds for the selected light scheme, for the car's
// lighting set-up (Car::Draw).
//
// The map lies along the path: its rows run round the lap (row =
// (node index + fraction) / node count of the height, wrapping) and its
// columns across between the outer limits (kept within the map). Each
// 4-byte texel holds a second light colour (red, green, blue, unused);
// each 8-byte cell of the extra values holds a direction towards the light
// (bytes 0-2, (b - 127) / 127 each), the shade (byte 3, / 25.5) and the
// sky colour (bytes 4-6; byte 7 unused).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct TrackPath;
struct PathLightMap;

struct CarLightSample {
  float sunDirection[3];     // unit, world axes, towards the light
  float shade;               // 0 in full shadow, 1 in the open
  float skyColour[3];        // bytes 0..255
  float secondColour[3];     // bytes 0..255
  float across;              // 0..1 between the outer limits
  float along;               // 0..1 round the path
  float uScale;              // metres per texel across
  float vScale;              // metres per row along
  float stripDirection[3];   // the path's direction at the car
};

// Samples the map bilinearly for the point (16.16 m) on the stretch from
// `node` to the next node (its fraction along the stretch held to 0..1,
// the path node between them interpolated). 0 and nothing written when the
// path, the node or the map is unusable (no nodes, node outside the path,
// an empty map or one without its 8-byte cells, outer limits that do not
// enclose a width).
int SampleCarLight(const TrackPath* path, const PathLightMap* map, int node, const FixedVec& point,
                   CarLightSample* out);
