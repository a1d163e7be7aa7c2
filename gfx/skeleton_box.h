// SkeletonBox: one box of the human model's body, as far as mesh building
// reads it (the body reader fills the rest).
#pragma once
#include <cstdint>

#include "gfx/colour.h"

// The box is a mirrored left/right pair: it makes two bodies, the second
// (the next bone) mirrored in x.
constexpr int32_t SKELETON_BOX_MIRRORED = 0x1;

struct SkeletonBox {
  int32_t flags;      // SKELETON_BOX_MIRRORED
  int32_t firstBody;  // index of the box's first bone (body) in the skeleton
  float halfX, halfY, halfZ;  // metres
  int32_t x, y, z;            // 16.16 metres: the box centre in the model
  float angleZ, angleX, angleY;  // radians
  Colour colour;
};
