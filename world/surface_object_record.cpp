/*
 * Fills a surface from its world file record, reading fields strictly in file order, and frees the
 * curve and edge arrays that loading allocates.
 */
#include "world/surface_object_record.h"

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "world/world_file_reader.h"

// The file order differs from the struct order; four 16-bit and two 32-bit reads make up the 16
// bytes of SHAPE_EDGE_BYTES.
void ShapeEdge::Read(ShapeEdge* e, WorldReader* f, int) {
  e->texture = static_cast<int16_t>(f->S16());
  e->solid = static_cast<int16_t>(f->S16());
  e->mapValue = static_cast<int16_t>(f->S16());
  e->extra = static_cast<int16_t>(f->S16());
  e->from = f->S32();
  e->to = f->S32();
}

SurfaceObject::~SurfaceObject() {
  delete[] curves;
  delete[] edges;
}

void SurfaceObject::Load(WorldReader* f, int version) {
  flags = static_cast<uint32_t>(f->S32());
  sides[0] = f->S32();
  sectionIndex[0] = f->S32();
  sides[1] = f->S32();
  sectionIndex[1] = f->S32();
  segmentLength = f->F32();
  mapScale = f->F32();
  int32_t n = f->S32();
  // Returning before curveCount is set leaves the count and arrays as they were, so no count ever
  // exceeds its array.
  if (!f->CheckCount(n, SURFACE_MAX_CURVES, SURFACE_CURVE_BYTES)) return;
  if (n > MAX_V) {
    AddErrorMessage(TXT_3a_numcurve);
    f->failed = true;
    return;
  }
  curveCount = n;
  curves = n ? new SurfaceCurve[n] : nullptr;
  for (int i = 0; i < n; ++i) {
    SurfaceCurve& c = curves[i];
    c.from = f->S32();
    c.to = f->S32();
    // Takes four bytes in the file, though only the low 16 bits are kept.
    c.kind = static_cast<uint16_t>(f->S32());
    c.startSlope = f->F32();
    c.startAngle = f->F32();
    c.endSlope = f->F32();
    c.endAngle = f->F32();
  }
  n = f->S32();
  // A refused edge count leaves the curves already loaded; the destructor still frees them.
  if (!f->CheckCount(n, SURFACE_MAX_EDGES, SHAPE_EDGE_BYTES)) return;
  edgeCount = n;
  edges = n ? new ShapeEdge[n] : nullptr;
  for (int i = 0; i < n; ++i) ShapeEdge::Read(&edges[i], f, version);
  checkpoint = static_cast<uint8_t>(f->Byte());
  checkDirectionMask = static_cast<uint8_t>(f->Byte());
  checkRouteMask = static_cast<uint16_t>(f->U16());
  surfaceKind = f->S32();
  lodDistance = f->F32();
}

void SurfaceObject::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = 0;
}

// Height and heading are ignored, matching the zeros GetPosition reports.
void SurfaceObject::SetPosition(const FixedVec* p, uint32_t) {
  x = p->x;
  y = p->y;
}
