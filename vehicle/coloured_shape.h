// ColouredShape: a 2D point list with index quads and a named colour table.
//
// Each car definition carries one, read right after the car's wheel 3D
// object. Its colour table holds the wheel colours (the car information
// screen shows the masters "M1" to "M4"; the wheel mesh takes its spoke
// colour from "M2spoke"); its points and quads are the rim pattern that the
// axle builds into the wheel's rim profile.
#pragma once
#include <cstdint>

#include "gfx/colour_table.h"
#include "gfx/point_list_2d.h"

// Four values that the axle reads as first end, second end, a key and a
// colour slot.
struct ShapeQuad {
  int32_t v[4];
};

// Files from this version hold a colour table and 16-bit quads.
constexpr int COLOURED_SHAPE_TABLE_VERSION = 185;

struct ColouredShape : PointList2D {
  int32_t quadCount = 0;
  ShapeQuad* quads = nullptr;  // quadCount, new[]; null when empty
  ColourTable colours;

  // An empty point list, then Reset.
  ColouredShape() { Reset(); }
  ~ColouredShape() override { Destroy(); }

  // No quads, an empty colour table, the point list emptied (ResetPair).
  void Reset();

  // Reads the shape of the file version in place of the present one: the
  // points, then from version 185 the colour table (older files get one
  // grey (120, 120, 120) entry with an empty name), then the quad count
  // and the quads (three 32-bit values and a 0 before version 185, four
  // signed 16-bit values from it). A negative count or a short file is
  // refused: the shape is left empty and 0 is returned; 1 otherwise.
  int Read(BinaryFile* file, int version);

  // Frees the quads, the colour table's entries and the points.
  void Destroy() override;
};
