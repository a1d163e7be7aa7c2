/*
 * Reads a cross-section's record into arrays that the object owns and its destructor frees, and
 * passes its position in and out with the heading as raw float bits. Load must take the fields in
 * stored order, since the flags decide which optional ones are present. Each count is checked
 * before it sizes an array.
 */
#include "world/chain_object_record.h"

#include <bit>

#include "world/world_file_reader.h"

ChainObject::~ChainObject() {
  delete[] points;
  delete[] worldPoints;
  delete[] triangles;
}

void ChainObject::Load(WorldReader* f, int) {
  flags = f->S32();
  if (flags & CF_EXTRA_FLOAT) skipped = f->F32();
  if (flags & CF_LINKED) {
    linkObject[0] = f->S32();
    linkId[0] = f->S32();
    linkObject[1] = f->S32();
    linkId[1] = f->S32();
  }
  heading = f->F32();
  int32_t n = f->S32();
  if (!f->CheckCount(n, CHAIN_MAX_POINTS, SECTION_POINT_BYTES)) return;
  // Set only once the count has passed, so a refused count leaves no points and null arrays. The
  // corner test below also relies on it.
  pointCount = n;
  points = n ? new SectionPoint[n] : nullptr;
  worldPoints = n ? new FixedVec[n]() : nullptr;
  for (int i = 0; i < n; ++i) {
    SectionPoint& p = points[i];
    p.height = f->S32();
    p.across = f->S32();
    p.slope = f->F32();
    p.angle = f->F32();
    p.id = f->S32();
  }
  n = f->S32();
  if (!f->CheckCount(n, CHAIN_MAX_TRIANGLES, SECTION_TRIANGLE_BYTES)) return;
  triangleCount = n;
  triangles = n ? new SectionTriangle[n] : nullptr;
  for (int i = 0; i < n; ++i) {
    SectionTriangle& t = triangles[i];
    for (int32_t& k : t.points) k = f->S32();
    t.texture = f->S32();
    for (int32_t k : t.points)
      if (k < 0 || k >= pointCount) f->failed = true;  // a corner outside the section
  }
}

void ChainObject::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = std::bit_cast<uint32_t>(heading);
}

void ChainObject::SetPosition(const FixedVec* p, uint32_t h) {
  x = p->x;
  y = p->y;
  heading = std::bit_cast<float>(h);
}
