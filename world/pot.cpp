/*
 * Owns a pot's profile points and edges and fills them from a world record. Read frees the old
 * content through Destroy before it takes in the new.
 */
#include "world/pot.h"

#include <cstdio>
#include <cstring>

#include "world/surface_object_record.h"
#include "world/world_file_reader.h"

Pot::Pot() { Reset(); }

Pot::~Pot() { Destroy(); }

void Pot::Destroy() {
  delete[] edges;
  edges = nullptr;
  edgeCount = 0;
  FreePoints();
}

// Drops the edges pointer without freeing it, so a pot that owns edges needs Destroy first.
void Pot::Reset() {
  ResetPair(this);
  potCount = 16;
  edgeCount = 0;
  edges = nullptr;
  potRadius = 300.0f;
  std::memset(name, 0, sizeof name);
  std::snprintf(name, sizeof name, "%-15s", "[unnamed pot]");
}

bool Pot::Read(WorldReader* f, int version) {
  Destroy();
  f->Bytes(name, 16);
  name[15] = 0;
  potCount = f->S32();
  potRadius = version >= POT_RADIUS_VERSION ? f->F32() : 300.0f;
  int32_t n = f->S32();
  if (!f->CheckCount(n, POT_MAX_POINTS, 8)) return false;
  count = n;
  points = n ? new Point2D[n] : nullptr;
  for (int i = 0; i < n; ++i) {
    points[i].x = f->F32();
    points[i].y = f->F32();
  }
  n = f->S32();
  // A refused edge count leaves the new profile in place with no edges, as Destroy has already
  // cleared them.
  if (!f->CheckCount(n, POT_MAX_EDGES, SHAPE_EDGE_BYTES)) return false;
  edgeCount = n;
  edges = n ? new ShapeEdge[n] : nullptr;
  for (int i = 0; i < n; ++i) ShapeEdge::Read(&edges[i], f, version);
  return !f->Failed();
}
