#include "tools/cardata_src/car_cockpit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/object3d.h"
#include "tools/cardata_src/car_body_details.h"

namespace {

constexpr int32_t M = 65536;
constexpr uint8_t kNoLevel = 0xFF;  // the interior: no level of detail

// The dashboard: its face this far ahead of the eye, its top this far
// below the eye line (a share of the room between the eye and the floor,
// within the two limits), and this deep (m).
constexpr float kDashAhead = 0.55f;
constexpr float kDashDropShare = 0.36f, kDashDropMin = 0.02f, kDashDropMax = 0.14f;
constexpr float kDashDepth = 0.3f;
constexpr float kMinDashHeight = 0.03f;  // below this no dashboard fits
// The floor at least this far below the eye: the view's near plane lies
// 0.25 / FovScale ahead of the eye (0.125 m with a 90 degree view), and the
// floor at the lower edge of the view must lie beyond it.
constexpr float kFloorBelowEye = 0.1f;
// The clocks panel: at most this high, and 2.7 times as wide, so that the
// part of the clocks texture it shows (its whole width and the middle half
// of its height, where the dials are) keeps the dials round.
constexpr float kClocksMaxHeight = 0.15f, kClocksAspect = 2.7f;
// The mirror glass over the dashboard at the car's centre line.
constexpr float kMirrorWidth = 0.24f, kMirrorHeight = 0.07f, kMirrorAbove = 0.1f, kMirrorAhead = 0.1f;

struct V {
  float x, y, z;
};

void SetName(char* field, int size, const char* text) {
  std::memset(field, 0, size);
  const size_t n = std::strlen(text);
  std::memcpy(field, text, n < static_cast<size_t>(size) ? n : size);
}

Fixed ToFixed(float v) { return static_cast<Fixed>(std::lround(v * M)); }

// The surfaces, mappings and mapping slots the cockpit adds after the
// body's own, with the texture names they show.
enum Part { kTrim, kClocks, kMirror, kParts };

// Collects the cockpit's points and triangles, every quad turned to face
// the eye.
class CockpitBuilder {
 public:
  CockpitBuilder(const Object3D* body, V eye)
      : eye_(eye), firstPoint_(body->pointCount), slotBase_(body->mappingSlotCount) {}

  void Quad(V a, V b, V c, V d, uint16_t colour, uint8_t mappingSlot) {
    const int base = firstPoint_ + static_cast<int>(points_.size());
    for (const V& p : {a, b, c, d}) points_.push_back(p);
    Triangle(base, base + 1, base + 2, colour, mappingSlot);
    Triangle(base, base + 2, base + 3, colour, mappingSlot);
  }
  // A quad on one of the cockpit's own surfaces.
  void PartQuad(V a, V b, V c, V d, uint16_t colour, Part part) {
    Quad(a, b, c, d, colour, static_cast<uint8_t>(slotBase_ + part));
  }

  void AppendTo(Object3D* o) const {
    const int points = o->pointCount + static_cast<int>(points_.size());
    ObjectPoint* newPoints = new ObjectPoint[points]();
    std::copy(o->points, o->points + o->pointCount, newPoints);
    for (size_t i = 0; i < points_.size(); ++i)
      newPoints[o->pointCount + i].position = {ToFixed(points_[i].x), ToFixed(points_[i].y), ToFixed(points_[i].z)};
    const int triangles = o->triangleCount + static_cast<int>(triangles_.size());
    ObjectTriangle* newTriangles = new ObjectTriangle[triangles]();
    std::copy(o->triangles, o->triangles + o->triangleCount, newTriangles);
    std::copy(triangles_.begin(), triangles_.end(), newTriangles + o->triangleCount);
    SetObjectGeometry(o, newPoints, points, newTriangles, triangles);
  }

 private:
  V Point(int index) const { return points_[static_cast<size_t>(index - firstPoint_)]; }

  // The triangle stored so that its normal (b - a) x (c - a) points at the eye.
  void Triangle(int a, int b, int c, uint16_t colour, uint8_t mappingSlot) {
    const V pa = Point(a), pb = Point(b), pc = Point(c);
    const float ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
    const float vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const bool towards = nx * (eye_.x - pa.x) + ny * (eye_.y - pa.y) + nz * (eye_.z - pa.z) >= 0.0f;
    ObjectTriangle t{};
    t.colourSlot = colour;
    t.corners[0] = static_cast<uint16_t>(a);
    t.corners[1] = static_cast<uint16_t>(towards ? b : c);
    t.corners[2] = static_cast<uint16_t>(towards ? c : b);
    t.level = kNoLevel;
    t.mappingSlot = mappingSlot;
    triangles_.push_back(t);
  }

  V eye_;
  int firstPoint_;
  int slotBase_;
  std::vector<V> points_;
  std::vector<ObjectTriangle> triangles_;
};

// Grows a counted list by n zeroed items; the first new item's index.
template <typename T>
int Grow(CountedArray<T>* list, int n) {
  T* items = new T[list->count + n]();
  std::copy(list->items, list->items + list->count, items);
  delete[] list->items;
  list->items = items;
  const int first = list->count;
  list->count += n;
  return first;
}

// The cockpit's surfaces, their textures ("s_clock", "s_mirr"; the trim
// untextured), mappings and mapping slots. The clocks show the middle half
// of the clocks texture's height, where the dials are, upright over the
// panel; the mirror the middle band of the mirror texture, turned left to
// right as a mirror shows it.
void AddParts(Object3D* o, V clocksLow, V clocksHigh, V mirrorLow, V mirrorHigh) {
  const int texture = Grow(&o->textures, 2);
  SetName(o->textures.items[texture].name, 16, "s_clock");
  SetName(o->textures.items[texture + 1].name, 16, "s_mirr");
  const int surface = Grow(&o->surfaces, kParts);
  const int mapping = Grow(&o->mappings, kParts);
  const char* names[kParts] = {"u_trim", "u_clocks", "u_mirror"};
  const int textures[kParts] = {255, texture, texture + 1};
  const uint8_t scaleV[kParts] = {64, 32, 18}, offsetV[kParts] = {0, 16, 23};
  for (int p = 0; p < kParts; ++p) {
    SurfaceEntry& s = o->surfaces.items[surface + p];
    SetName(s.name, 16, names[p]);
    s.texture = static_cast<uint8_t>(textures[p]);
    s.surfaceFlags = 1;  // no reflection
    s.scaleU = 64;
    s.scaleV = scaleV[p];
    s.offsetV = offsetV[p];
    TextureMapping& m = o->mappings.items[mapping + p];
    SetName(m.name, 16, names[p]);
    m.frontSurface = m.backSurface = surface + p;
  }
  TextureMapping& clocks = o->mappings.items[mapping + kClocks];
  clocks.kind = 2;  // (x, z)
  clocks.sMin = ToFixed(clocksLow.x);
  clocks.sMax = ToFixed(clocksHigh.x);
  clocks.tMin = ToFixed(clocksLow.z);
  clocks.tMax = ToFixed(clocksHigh.z);
  TextureMapping& mirror = o->mappings.items[mapping + kMirror];
  mirror.kind = 1;  // (-x, z)
  mirror.sMin = ToFixed(-mirrorHigh.x);
  mirror.sMax = ToFixed(-mirrorLow.x);
  mirror.tMin = ToFixed(mirrorLow.z);
  mirror.tMax = ToFixed(mirrorHigh.z);
  MappingSlot* slots = new MappingSlot[o->mappingSlotCount + kParts]();
  std::copy(o->mappingSlots, o->mappingSlots + o->mappingSlotCount, slots);
  for (int p = 0; p < kParts; ++p) slots[o->mappingSlotCount + p].mapping = static_cast<uint16_t>(mapping + p);
  delete[] o->mappingSlots;
  o->mappingSlots = slots;
  o->mappingSlotCount = static_cast<uint16_t>(o->mappingSlotCount + kParts);
}

}  // namespace

void AddCockpit(Object3D* o, const CockpitValues& c) {
  const V eye{c.eye[0], c.eye[1], c.eye[2]};
  const float w = c.innerHalfWidth, floor = std::min(c.floorZ, eye.z - kFloorBelowEye);
  const float drop = std::clamp(kDashDropShare * (eye.z - floor), kDashDropMin, kDashDropMax);
  const float dashY = eye.y + kDashAhead, dashTop = eye.z - drop, dashFront = dashY + kDashDepth;
  const bool dash = floor >= c.bodyFloorZ && dashTop - floor >= kMinDashHeight && dashFront < c.noseY;
  CockpitBuilder b(o, eye);
  const uint16_t trim = BODY_SLOT_TRIM, panel = BODY_SLOT_PANEL, white = BODY_SLOT_WHITE;

  // The clocks panel just off the dashboard's face in front of the driver.
  const float clocksHigh = dashTop - 0.015f;
  const float clocksHeight = std::min(kClocksMaxHeight, 0.6f * (dashTop - floor));
  const float clocksY = dashY - 0.005f, clocksHalf = 0.5f * kClocksAspect * clocksHeight;
  const V clocksLow{eye.x - clocksHalf, clocksY, clocksHigh - clocksHeight};
  const V clocksTop{eye.x + clocksHalf, clocksY, clocksHigh};
  // The mirror over the dashboard on the car's centre line, in a dark frame
  // on a stalk from the dashboard's top.
  const float mirrorY = dashY + kMirrorAhead, mirrorZ = eye.z + kMirrorAbove;
  const V mirrorLow{-0.5f * kMirrorWidth, mirrorY, mirrorZ - 0.5f * kMirrorHeight};
  const V mirrorHigh{0.5f * kMirrorWidth, mirrorY, mirrorZ + 0.5f * kMirrorHeight};

  if (dash) {
    // The floor from behind the seat to the dashboard, the dashboard's face
    // and top, the door panels beside the seats up to the dashboard's top.
    const float rear = eye.y - 0.3f;
    b.PartQuad({-w, rear, floor}, {w, rear, floor}, {w, dashY, floor}, {-w, dashY, floor}, trim, kTrim);
    b.PartQuad({-w, dashY, floor}, {w, dashY, floor}, {w, dashY, dashTop}, {-w, dashY, dashTop}, trim, kTrim);
    b.PartQuad({-w, dashY, dashTop}, {w, dashY, dashTop}, {w, dashFront, dashTop}, {-w, dashFront, dashTop}, trim,
               kTrim);
    for (float side : {-w, w})
      b.PartQuad({side, rear, floor}, {side, dashY, floor}, {side, dashY, dashTop}, {side, rear, dashTop}, panel,
                 kTrim);
    // The bonnet from the dashboard to the nose, a little lower at the
    // front, in the paint.
    const float noseZ = dashTop - 0.04f;
    b.Quad({-w, dashFront, dashTop}, {w, dashFront, dashTop}, {w, c.noseY, noseZ}, {-w, c.noseY, noseZ},
           BODY_SLOT_PAINT, BODY_PAINT_MAPPING_SLOT);
    b.PartQuad({clocksLow.x, clocksY, clocksLow.z}, {clocksTop.x, clocksY, clocksLow.z},
               {clocksTop.x, clocksY, clocksTop.z}, {clocksLow.x, clocksY, clocksTop.z}, white, kClocks);
    // The windscreen pillars from the dashboard's front corners up to the
    // roof.
    if (c.closed) {
      for (float s : {-1.0f, 1.0f}) {
        const float inner = s * (w - 0.07f), roofInner = s * (c.roofHalfWidth - 0.07f);
        b.PartQuad({s * w, dashFront, dashTop}, {inner, dashFront, dashTop},
                   {roofInner, c.roofFrontY, c.roofFrontZ}, {s * c.roofHalfWidth, c.roofFrontY, c.roofFrontZ}, trim,
                   kTrim);
      }
    }
  }
  const float stalkFoot = dash ? dashTop : c.floorZ;
  b.PartQuad({-0.01f, mirrorY + 0.012f, stalkFoot}, {0.01f, mirrorY + 0.012f, stalkFoot},
             {0.01f, mirrorY + 0.012f, mirrorLow.z}, {-0.01f, mirrorY + 0.012f, mirrorLow.z}, trim, kTrim);
  b.PartQuad({mirrorLow.x - 0.01f, mirrorY + 0.01f, mirrorLow.z - 0.01f},
             {mirrorHigh.x + 0.01f, mirrorY + 0.01f, mirrorLow.z - 0.01f},
             {mirrorHigh.x + 0.01f, mirrorY + 0.01f, mirrorHigh.z + 0.01f},
             {mirrorLow.x - 0.01f, mirrorY + 0.01f, mirrorHigh.z + 0.01f}, trim, kTrim);
  b.PartQuad({mirrorLow.x, mirrorY, mirrorLow.z}, {mirrorHigh.x, mirrorY, mirrorLow.z},
             {mirrorHigh.x, mirrorY, mirrorHigh.z}, {mirrorLow.x, mirrorY, mirrorHigh.z}, white, kMirror);
  b.AppendTo(o);
  AddParts(o, clocksLow, clocksTop, mirrorLow, mirrorHigh);
}
