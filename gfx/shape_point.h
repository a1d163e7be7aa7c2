// ShapePoint: one 16-byte edge of a swept profile (a World surface object
// or a revolved pot): its two profile points and the texture record that
// dresses it.
#pragma once
#include <cstdint>

struct ShapePoint {
  int32_t start;          // start profile point index
  int32_t end;            // end profile point index
  int16_t textureRecord;  // index into the World's texture records
  int16_t flag;
  int16_t phase;          // the edge's starting pattern phase
  int16_t spare;
};
static_assert(sizeof(ShapePoint) == 16);
