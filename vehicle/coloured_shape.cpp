/*
 * Loads and frees a shape of points, quads and a colour table. Read empties the old shape, then
 * fills the new one in file order. Destroy is the way back to empty, both before reading and after
 * a failure.
 */
#include "vehicle/coloured_shape.h"

#include <vector>

#include "gfx/object3d_reader.h"

// Overwrites the pointers without freeing them, so a loaded shape must go through Destroy instead.
void ColouredShape::Reset() {
  quadCount = 0;
  quads = nullptr;
  colours.entries = nullptr;
  colours.rows = 0;
  colours.slots = 0;
  ResetPair(this);
}

void ColouredShape::Destroy() {
  delete[] quads;
  quads = nullptr;
  quadCount = 0;
  colours.Free();
  FreePoints();
}

int ColouredShape::Read(BinaryFile* file, int version) {
  Destroy();
  ObjectReader in(file);
  bool ok = PointList2D::Read(&in) == 1;
  if (ok && version >= COLOURED_SHAPE_TABLE_VERSION) {
    ok = colours.Read(&in, version) == 1;
  } else if (ok) {
    colours.Allocate(1, 1);
    colours.entries[0].colour = {120, 120, 120, 0};
  }
  // Quads gather here first, so an inflated count in a short file ends at the failed read instead
  // of sizing an allocation.
  std::vector<ShapeQuad> read;
  if (ok) {
    const int32_t n = in.S32();
    ok = !in.failed && n >= 0;
    for (int32_t i = 0; ok && i < n && !in.failed; ++i) {
      ShapeQuad q;
      if (version < COLOURED_SHAPE_TABLE_VERSION) {
        q.v[0] = in.S32();
        q.v[1] = in.S32();
        q.v[2] = in.S32();
        q.v[3] = 0;
      } else {
        for (int32_t& value : q.v) value = in.S16();
      }
      read.push_back(q);
    }
    ok = ok && !in.failed;
  }
  if (!ok) {
    Destroy();
    return 0;
  }
  quadCount = static_cast<int32_t>(read.size());
  if (quadCount) {
    quads = new ShapeQuad[quadCount];
    for (int32_t i = 0; i < quadCount; ++i) quads[i] = read[i];
  }
  return 1;
}
