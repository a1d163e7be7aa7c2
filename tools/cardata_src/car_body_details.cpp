/*
 * Turns a plain body shell into a finished car body. AddBodyDetails measures the shell, lists the
 * lamps, glows and number plate as flat quads, and replaces the object's texture, surface and
 * mapping tables. It then counts and fills new point and triangle arrays, which SetObjectGeometry
 * puts in place of the old ones. The tables refer to each other by index, so the enums below fix
 * the order in which every table is filled.
 */
#include "tools/cardata_src/car_body_details.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/object3d.h"

namespace {

constexpr int32_t M = 65536;

// Zero-pads short names. A name of size characters or more is cut and fills the field without a
// terminating zero.
void SetName(char* field, int size, const char* text) {
  std::memset(field, 0, size);
  const size_t n = std::strlen(text);
  std::memcpy(field, text, n < static_cast<size_t>(size) ? n : size);
}

Fixed ToFixed(float v) { return static_cast<Fixed>(std::lround(v * M)); }

// The colour slots of the detailed body.
enum Slot {
  // The order is the row order of kSlotValues. The kInd slots are grouped by side, both left ones
  // first, unlike the left and right pairs around them.
  kM1, kM2, kM3, kM4,
  kHeadL, kHeadR, kTailL, kTailR, kBrakeL, kBrakeR,
  kIndRL, kIndFL, kIndRR, kIndFR, kRevL, kRevR,
  kGlowL, kGlowR, kPlate, kSlots
};
// Parts added later reach these colours through the header's constants, so reordering the slots
// must stop the build rather than recolour those parts.
static_assert(kM1 == BODY_SLOT_PAINT && kM2 == BODY_SLOT_TRIM && kM3 == BODY_SLOT_PANEL && kPlate == BODY_SLOT_WHITE);
struct SlotValue {
  const char* name;
  Colour colour;
};
// Indexed by Slot. A new slot needs its row at the same position, since a missing row would leave
// a null name for SetName to read.
const SlotValue kSlotValues[kSlots] = {
    {"M1", {200, 30, 30, 2}},      {"M2", {30, 30, 32, 0}},       {"M3", {40, 40, 44, 0}},
    {"M4", {180, 180, 186, 2}},    {"l_lhead", {200, 200, 190, 2}}, {"l_rhead", {200, 200, 190, 2}},
    {"l_ltail", {110, 10, 10, 0}}, {"l_rtail", {110, 10, 10, 0}}, {"l_lbrk", {120, 12, 12, 0}},
    {"l_rbrk", {120, 12, 12, 0}},  {"l_lrind", {150, 80, 10, 0}}, {"l_lfind", {150, 80, 10, 0}},
    {"l_rrind", {150, 80, 10, 0}}, {"l_rfind", {150, 80, 10, 0}}, {"l_lrev", {180, 180, 180, 0}},
    {"l_rrev", {180, 180, 180, 0}}, {"g_lhead", {255, 250, 220, 1}}, {"g_rhead", {255, 250, 220, 1}},
    {"plate", {255, 255, 255, 1}},
};

// Surfaces and mappings of the detailed body: paint (the skin), the number
// plate, the lamp glass and the glows.
enum Surface { kPaint, kPlateSurface, kLamp, kGlow, kSurfaces };
static_assert(kPaint == BODY_PAINT_MAPPING_SLOT);

// A rectangle at constant y. x0 < x1 and z0 < z1 must hold, because the winding of its triangles
// is worked out from that corner order.
struct Quad {
  float x0, x1, z0, z1;  // m
  float y;               // the face it sits on, m
  int slot;
  int surface;
  int levels;            // the levels that carry it: 1 level 0 only, 2 levels 0 and 1
};

}  // namespace

void AddBodyDetails(Object3D* o, const char* skinName) {
  // Without points the extent would keep its 1e9 start values, so an empty shell is left
  // untouched.
  if (o->pointCount == 0 || o->triangleCount == 0) return;
  // The body's extent.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (int i = 0; i < o->pointCount; ++i) {
    const float x = o->points[i].position.x / float(M), y = o->points[i].position.y / float(M),
                z = o->points[i].position.z / float(M);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
  }
  const float half = (maxX - minX) / 2.0f;
  const float height = maxZ - minZ;
  // About 0.341 of the height above the lowest point. A shell from 0.22 to 1.42 m gives 0.22 +
  // 0.341 * 1.2 = 0.629 m.
  const float lampZ = minZ + 0.62f * height * 0.55f;  // just below the belt line
  // The 12 mm gap keeps the details from lying in the same plane as the shell's end faces, where
  // they would flicker against it.
  const float front = maxY + 0.012f, rear = minY - 0.012f;
  const float w = 0.2f * half;
  std::vector<Quad> quads;
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    // inner and outer are shares of the half width, measured from x = 0. On the left both products
    // are negative and their order flips: 0.50 and 0.82 become -0.82 and -0.50 of the half width,
    // hence the min and max.
    auto span = [&](float inner, float outer, float z0, float z1, float y, int slot, int surface, int levels) {
      const float a = s * inner * half, b = s * outer * half;
      quads.push_back({std::min(a, b), std::max(a, b), z0, z1, y, slot, surface, levels});
    };
    const bool left = side < 0;
    // w / half is 0.2 for any car, so the outer edge is 0.50 + 0.32 = 0.82 of the half width.
    span(0.50f, 0.50f + w / half * 1.6f, lampZ, lampZ + 0.09f, front, left ? kHeadL : kHeadR, kLamp, 2);
    // Wider than the lamp and 10 mm further out, so that it lies over the glass.
    span(0.46f, 0.54f + w / half * 1.8f, lampZ - 0.03f, lampZ + 0.12f, front + 0.01f, left ? kGlowL : kGlowR, kGlow, 1);
    span(0.84f, 0.95f, lampZ, lampZ + 0.06f, front, left ? kIndFL : kIndFR, kLamp, 1);
    span(0.62f, 0.86f, lampZ + 0.02f, lampZ + 0.1f, rear, left ? kTailL : kTailR, kLamp, 2);
    span(0.44f, 0.60f, lampZ + 0.02f, lampZ + 0.1f, rear, left ? kBrakeL : kBrakeR, kLamp, 2);
    span(0.86f, 0.96f, lampZ + 0.02f, lampZ + 0.1f, rear, left ? kIndRL : kIndRR, kLamp, 1);
    span(0.44f, 0.60f, lampZ - 0.06f, lampZ, rear, left ? kRevL : kRevR, kLamp, 1);
  }
  // The plate keeps its size of 0.52 by 0.12 m on every car. It must be the last quad, since its
  // mapping below is taken from quads.back().
  quads.push_back({-0.26f, 0.26f, lampZ - 0.16f, lampZ - 0.04f, rear, kPlate, kPlateSurface, 1});

  // The colour row.
  o->colours.Allocate(1, kSlots);
  for (int i = 0; i < kSlots; ++i) {
    o->colours.entries[i].colour = kSlotValues[i].colour;
    SetName(o->colours.entries[i].name, 12, kSlotValues[i].name);
  }

  // Textures: the skin (its name replaced by the colour set's), the plate,
  // the lamp glass and the glow.
  ClearCountedArray(&o->textures);
  o->textures.count = 4;
  o->textures.items = new TextureEntry[4]();
  o->textures.items[0].flags[0] = 1;
  SetName(o->textures.items[0].name, 16, skinName);
  SetName(o->textures.items[1].name, 16, "s_plate");
  SetName(o->textures.items[2].name, 16, "LAMP");
  SetName(o->textures.items[3].name, 16, "GLOWALPHA");
  ClearCountedArray(&o->surfaces);
  o->surfaces.count = kSurfaces;
  o->surfaces.items = new SurfaceEntry[kSurfaces]();
  const char* surfaceNames[kSurfaces] = {"paint", "plate", "lamp", "glow"};
  for (int i = 0; i < kSurfaces; ++i) {
    SurfaceEntry& s = o->surfaces.items[i];
    SetName(s.name, 16, surfaceNames[i]);
    s.texture = static_cast<uint8_t>(i);
    s.scaleU = 64;
    s.scaleV = 64;
    s.surfaceFlags = i == kPaint ? 0 : 1;  // only the paint reflects
  }
  // Copied before the list is cleared, so the paint keeps the shell's own projection; only its
  // surface indices change.
  TextureMapping paint = o->mappings.count ? o->mappings.items[0] : TextureMapping{};
  ClearCountedArray(&o->mappings);
  o->mappings.count = kSurfaces;
  o->mappings.items = new TextureMapping[kSurfaces]();
  o->mappings.items[kPaint] = paint;
  o->mappings.items[kPaint].frontSurface = o->mappings.items[kPaint].backSurface = kPaint;
  const Quad& plate = quads.back();
  for (int i = kPlateSurface; i < kSurfaces; ++i) {
    TextureMapping& m = o->mappings.items[i];
    SetName(m.name, 16, surfaceNames[i]);
    m.kind = 2;  // (x, z)
    m.frontSurface = m.backSurface = i;
    if (i == kPlateSurface) {
      // t runs up the plate: the texture's v falls from its lower edge to
      // its upper one, so the top row of the plate's band, where its text
      // begins, lies at the plate's top.
      m.sMin = ToFixed(plate.x0);
      m.sMax = ToFixed(plate.x1);
      m.tMin = ToFixed(plate.z0);
      m.tMax = ToFixed(plate.z1);
    } else {
      // The lamp and glow mappings span the body's full width, so each quad shows the part of the
      // texture at its own place. Here t runs downwards, from 0.15 m above lampZ to 0.1 m below
      // it.
      m.sMin = ToFixed(-half);
      m.sMax = ToFixed(half);
      m.tMin = ToFixed(lampZ + 0.15f);
      m.tMax = ToFixed(lampZ - 0.1f);
    }
  }
  delete[] o->mappingSlots;
  o->mappingSlotCount = kSurfaces;
  o->mappingSlots = new MappingSlot[kSurfaces]();
  // Slot, mapping, surface and texture share one index, so a triangle's mappingSlot can be set
  // straight from Surface.
  for (int i = 0; i < kSurfaces; ++i) o->mappingSlots[i].mapping = static_cast<uint16_t>(i);

  // Points and triangles: the shell on the levels each triangle names, the
  // details on the nearer ones. The farthest level is the closed shell
  // alone (it gives the hull).
  const int shellPoints = o->pointCount, shellTriangles = o->triangleCount;
  // Whether a shell triangle with the given ShellLevels goes on level L.
  auto onLevel = [](uint8_t where, int level) {
    // An all-levels triangle is copied three times, a drawn-only one twice (levels 0 and 1), and
    // any other value once, on level 2.
    return where == SHELL_ALL_LEVELS || (where == SHELL_DRAWN_ONLY ? level < 2 : level == 2);
  };
  // This count must use the same test as the filling loop below, or the new array would be overrun
  // or left with empty triangles. A closed shell of 20 triangles gives 60 copies; the 15 quads add
  // 42 triangles.
  int shellCopies = 0;
  for (int level = 0; level < 3; ++level)
    for (int i = 0; i < shellTriangles; ++i) shellCopies += onLevel(o->triangles[i].level, level);
  int detailTriangles = 0;
  for (const Quad& q : quads) detailTriangles += 2 * q.levels;
  const int points = shellPoints + 4 * static_cast<int>(quads.size());
  const int triangles = shellCopies + detailTriangles;
  ObjectPoint* newPoints = new ObjectPoint[points]();
  ObjectTriangle* newTriangles = new ObjectTriangle[triangles]();
  std::copy(o->points, o->points + shellPoints, newPoints);
  int t = 0;
  for (int level = 0; level < 3; ++level) {
    for (int i = 0; i < shellTriangles; ++i) {
      if (!onLevel(o->triangles[i].level, level)) continue;
      // The level field changes meaning here, from a ShellLevels value to a level number. A
      // finished body must therefore not be passed in again: its level 0 would read as
      // SHELL_ALL_LEVELS.
      newTriangles[t] = o->triangles[i];
      newTriangles[t].level = static_cast<uint8_t>(level);
      newTriangles[t].colourSlot = o->triangles[i].colourSlot == SHELL_TRIM ? kM2 : kM1;
      newTriangles[t].mappingSlot = kPaint;
      ++t;
    }
  }
  // Detail points follow the shell's, so the corner indices in the copied shell triangles stay
  // valid. A quad on two levels uses the same four points for both.
  int p = shellPoints;
  for (const Quad& q : quads) {
    const int base = p;
    const float y = q.y;
    newPoints[p++].position = {ToFixed(q.x0), ToFixed(y), ToFixed(q.z0)};
    newPoints[p++].position = {ToFixed(q.x1), ToFixed(y), ToFixed(q.z0)};
    newPoints[p++].position = {ToFixed(q.x1), ToFixed(y), ToFixed(q.z1)};
    newPoints[p++].position = {ToFixed(q.x0), ToFixed(y), ToFixed(q.z1)};
    // Facing away from the car: forward at the nose, backward at the tail.
    const bool forward = y > 0.0f;
    for (int level = 0; level < q.levels; ++level) {
      for (int k = 0; k < 2; ++k) {
        ObjectTriangle& tri = newTriangles[t++];
        tri.colourSlot = static_cast<uint16_t>(q.slot);
        tri.mappingSlot = static_cast<uint8_t>(q.surface);
        tri.level = static_cast<uint8_t>(level);
        // The two halves share the first corner: base, +1, +2 and then base, +2, +3. In this order
        // the normal points backward (-y), so quads at the nose swap the last two corners.
        const int c[3] = {base, base + 1 + k, base + 2 + k};
        tri.corners[0] = static_cast<uint16_t>(c[0]);
        tri.corners[1] = static_cast<uint16_t>(forward ? c[2] : c[1]);
        tri.corners[2] = static_cast<uint16_t>(forward ? c[1] : c[2]);
      }
    }
  }
  // The old arrays are freed only here, as the loops above still read from them.
  SetObjectGeometry(o, newPoints, points, newTriangles, triangles);
  o->lodCount = 3;
  // Distances are 16.16 metres: 40 m is stored as 2621440.
  o->lodDistance[0] = 40 * M;
  o->lodDistance[1] = 160 * M;
  o->lodDistance[2] = 1000 * M;
  o->lodDistance[3] = 1000 * M;
}

// The object takes ownership of both arrays, so neither may be the one it already holds, which is
// deleted first. The counts are stored in 16 bits and must not exceed 65535.
void SetObjectGeometry(Object3D* o, ObjectPoint* points, int pointCount, ObjectTriangle* triangles,
                       int triangleCount) {
  delete[] o->points;
  delete[] o->triangles;
  o->points = points;
  o->triangles = triangles;
  o->pointCount = static_cast<uint16_t>(pointCount);
  o->triangleCount = static_cast<uint16_t>(triangleCount);
}
