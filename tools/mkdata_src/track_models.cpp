#include "track_models.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "gfx/object3d.h"

namespace {

int32_t Fix(double metres) { return static_cast<int32_t>(std::lround(metres * 65536.0)); }

// An axis-aligned box of one colour slot, x0..x1, y0..y1, z0..z1 metres.
struct BoxPart {
  double x0, x1, y0, y1, z0, z1;
  int colourSlot;
};

// Fills the object's points and triangles with the boxes, 8 corners and
// 12 triangles each, wound so that their normals point out of the box: the
// drawing and the physics hull both take the outside from the winding.
void SetBoxes(Object3D* o, const BoxPart* boxes, int count) {
  static const int FACES[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  o->pointCount = static_cast<uint16_t>(8 * count);
  o->points = new ObjectPoint[o->pointCount]();
  o->triangleCount = static_cast<uint16_t>(12 * count);
  o->triangles = new ObjectTriangle[o->triangleCount]();
  for (int b = 0; b < count; ++b) {
    const BoxPart& box = boxes[b];
    for (int i = 0; i < 8; ++i)
      o->points[8 * b + i].position = {Fix(i & 1 ? box.x1 : box.x0), Fix(i & 2 ? box.y1 : box.y0),
                                       Fix(i & 4 ? box.z1 : box.z0)};
    for (int f = 0; f < 6; ++f)
      for (int k = 0; k < 2; ++k) {
        ObjectTriangle& t = o->triangles[12 * b + f * 2 + k];
        t.colourSlot = static_cast<uint16_t>(box.colourSlot);
        t.corners[0] = static_cast<uint16_t>(8 * b + FACES[f][0]);
        t.corners[1] = static_cast<uint16_t>(8 * b + FACES[f][k + 2]);
        t.corners[2] = static_cast<uint16_t>(8 * b + FACES[f][k + 1]);
      }
  }
}

// One level seen up to `distance` metres, named colours, and one
// untextured surface reached through one mapping: the mesh builders take
// a triangle only through a mapping of a surface, and colour it by its
// colour slot.
void StartObject(Object3D* o, const char* name, double distance, const char* const* colourNames,
                 const Colour* colours, int colourCount) {
  InitObject3D(o);
  std::snprintf(o->name, sizeof o->name, "%s", name);
  o->type = 1;
  // One level, so the lowest level (the physics hull's) holds the shape.
  o->lodCount = 1;
  o->lodDistance[0] = Fix(distance);
  o->colours.Allocate(1, colourCount);
  for (int k = 0; k < colourCount; ++k) {
    o->colours.entries[k].colour = colours[k];
    std::snprintf(o->colours.entries[k].name, sizeof o->colours.entries[k].name, "%s", colourNames[k]);
  }
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
  o->surfaces.count = 1;
  o->surfaces.items = new SurfaceEntry[1]();
  std::snprintf(o->surfaces.items[0].name, sizeof o->surfaces.items[0].name, "paint");
  o->surfaces.items[0].texture = 255;  // none: the colour alone
  o->surfaces.items[0].scaleU = o->surfaces.items[0].scaleV = 64;
  o->mappings.count = 1;
  o->mappings.items = new TextureMapping[1]();
  TextureMapping& m = o->mappings.items[0];
  std::snprintf(m.name, sizeof m.name, "paint");
  m.kind = 5;  // from above (x, y)
  m.sMin = Fix(-1.0), m.sMax = Fix(1.0);
  m.tMin = Fix(-1.0), m.tMax = Fix(1.0);
  m.frontSurface = 0;
  m.backSurface = 0;
}

}  // namespace

void MakeBox(Object3D* o, const char* name, double hx, double hy, double hz, Colour colour) {
  static const char* const names[1] = {"M1"};
  StartObject(o, name, 400.0, names, &colour, 1);
  const BoxPart box = {-hx, hx, -hy, hy, 0.0, 2.0 * hz, 0};
  SetBoxes(o, &box, 1);
}

void MakeStartLightGantry(Object3D* o, double halfSpan) {
  // The lamps are dark until the sequence lights them; the structure is a
  // mid grey that stands out against the sky, the panel nearly black so
  // that a lit lamp shows against it.
  static const char* const names[6] = {"M1", "l_red1", "l_red2", "l_red3", "l_green", "M2"};
  static const Colour colours[6] = {{96, 96, 102, 0}, {60, 12, 12, 0}, {60, 12, 12, 0},
                                    {60, 12, 12, 0},  {12, 60, 16, 0}, {14, 14, 16, 0}};
  // Seen from the back of a full grid, 80 m away.
  StartObject(o, "gantry", 600.0, names, colours, 6);
  const double post = 0.25, beamLow = 6.3, beamTop = 7.0;
  BoxPart parts[8] = {
      {-halfSpan - post, -halfSpan + post, -post, post, -1.0, beamTop, 0},
      {halfSpan - post, halfSpan + post, -post, post, -1.0, beamTop, 0},
      {-halfSpan - post, halfSpan + post, -0.3, 0.3, beamLow, beamTop, 0},
      {-2.7, 2.7, -0.25, 0.25, 4.7, beamLow, 5},
  };
  // Lamps of 1 m, 0.3 m apart, standing 0.2 m proud of the panel's face.
  for (int k = 0; k < 4; ++k) {
    const double cx = -1.95 + 1.3 * k;
    parts[4 + k] = {cx - 0.5, cx + 0.5, -0.45, -0.25, 5.0, 6.0, 1 + k};
  }
  SetBoxes(o, parts, 8);
}
