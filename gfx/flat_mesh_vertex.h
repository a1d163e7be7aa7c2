// FlatVertex: a vertex of a FlatMesh (the flat-coloured meshes of physics
// hulls and debug shapes).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct FlatVertex {
  uint8_t bone;       // bone transform index, else 0
  uint8_t spare[3];
  FixedVec position;  // 16.16 metres
  FixedVec camera;    // camera-space position, filled by the drawing caller
};
