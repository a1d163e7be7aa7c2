// "data\pic\car_<code>.jpg" (car_arc.jpg ... car_halo.jpg, the model codes
// in lower case): 256 x 256 pictures of the eight built-in cars for the car
// selection grid. Each is the car's own side view, drawn from its built-in
// definition: the body's nearest level of detail seen from the right, its
// faces in the model's own paint and the first built-in colour set, shaded
// by how they face the viewer and the sky, and its wheels at their places
// and sizes; on a grey
// floor under a pale wall. The grid shows the band from 0.2 to 0.7 of the
// height, where the car sits.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/colour_table.h"
#include "gfx/object3d.h"
#include "jpeg_writer.h"
#include "vehicle/car_class_presets.h"
#include "sample_data.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/physics_float_ops.h"

namespace {

constexpr int kSize = 256;
constexpr int kFloorRow = 170;      // the ground line: the grid shows rows 51 to 179
constexpr int kMargin = 14;         // pixels left and right of the car
constexpr int kTallest = 110;       // pixels from the ground line the car may reach
constexpr unsigned char kWall = 215, kFloor = 110;

struct Point2 {
  float u, v, depth;  // pixels across and down; depth larger nearer the viewer
};

struct Picture {
  std::vector<unsigned char> rgb = std::vector<unsigned char>(static_cast<size_t>(kSize) * kSize * 3);
  std::vector<float> depth = std::vector<float>(static_cast<size_t>(kSize) * kSize, -1e30f);

  void Put(int x, int y, float z, const unsigned char c[3]) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    const size_t i = static_cast<size_t>(y) * kSize + x;
    if (z < depth[i]) return;
    depth[i] = z;
    for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = c[k];
  }
  // Fills the triangle, nearer pixels over farther ones.
  void Triangle(const Point2& a, const Point2& b, const Point2& c, const unsigned char colour[3]) {
    const float area = (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.u, b.u, c.u}))));
    const int x1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({a.u, b.u, c.u}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.v, b.v, c.v}))));
    const int y1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({a.v, b.v, c.v}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float wa = ((b.u - px) * (c.v - py) - (b.v - py) * (c.u - px)) / area;
        const float wb = ((c.u - px) * (a.v - py) - (c.v - py) * (a.u - px)) / area;
        const float wc = 1.0f - wa - wb;
        if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
        Put(x, y, wa * a.depth + wb * b.depth + wc * c.depth, colour);
      }
  }
};

// The body's point of a corner reference (the mirror twin at -x).
FloatVec CornerPoint(const Object3D& body, uint16_t corner) {
  const int index = corner & CORNER_INDEX_MASK;
  if ((corner & CORNER_PARENT) || index >= body.pointCount) return FloatVec{0.0f, 0.0f, 0.0f};
  const FixedVec& p = body.points[index].position;
  FloatVec v{p.x / 65536.0f, p.y / 65536.0f, p.z / 65536.0f};
  if (corner & CORNER_TWIN) v.x = -v.x;
  return v;
}

uint16_t TwinCorner(uint16_t corner) { return static_cast<uint16_t>(corner ^ CORNER_TWIN); }

// Each picture's body paint, by model: the cars told apart at a glance.
constexpr unsigned char kPaint[CAR_MODEL_COUNT][3] = {{200, 40, 40},  {40, 80, 200},  {230, 200, 40},
                                                      {200, 130, 60}, {60, 160, 80},  {150, 60, 170},
                                                      {40, 170, 200}, {40, 40, 44}};

// The colour of a face: the first master colour "M1" takes the picture's
// paint, the others "M2" to "M4" the first colour set's, any other slot its
// own colour of the first row.
void FaceColour(const Car& car, int model, const Object3D& body, int slot, unsigned char out[3]) {
  const ColourTable& table = body.colours;
  Colour c{90, 90, 95, 0};
  if (table.entries && slot >= 0 && slot < table.slots) {
    const ColourTableEntry& e = table.entries[slot];
    c = e.colour;
    const bool master = (e.name[0] == 'M' || e.name[0] == 'm') && e.name[1] >= '1' && e.name[1] <= '4' && !e.name[2];
    if (master && e.name[1] == '1') {
      out[0] = kPaint[model][0], out[1] = kPaint[model][1], out[2] = kPaint[model][2];
      return;
    }
    if (master && car.colourCount > 0 && car.colourSets) c = car.colourSets[0].first[e.name[1] - '1'];
  }
  out[0] = c.r, out[1] = c.g, out[2] = c.b;
}

struct SideView {
  float scale, originU;  // pixels per metre; the column of y = 0
  Point2 Place(const FloatVec& p) const {
    return Point2{originU + p.y * scale, kFloorRow - p.z * scale, p.x};
  }
};

// The box (y and z, metres) that the body's level-0 points and the wheels
// take up.
void MeasureCar(const Car& car, float* yLow, float* yHigh, float* zHigh) {
  *yLow = 1e30f, *yHigh = -1e30f, *zHigh = 0.0f;
  if (car.body)
    for (int i = 0; i < car.body->pointCount; ++i) {
      const FixedVec& p = car.body->points[i].position;
      *yLow = std::min(*yLow, p.y / 65536.0f);
      *yHigh = std::max(*yHigh, p.y / 65536.0f);
      *zHigh = std::max(*zHigh, p.z / 65536.0f);
    }
  for (int32_t i = 0; i < car.wheelCount; ++i) {
    const Wheel& w = car.wheels[i];
    const float r = car.axles[w.axleIndex ? 1 : 0].tyreRadius;
    *yLow = std::min(*yLow, w.position.y - r);
    *yHigh = std::max(*yHigh, w.position.y + r);
  }
}

void DrawWheel(Picture* picture, const SideView& view, const FloatVec& centre, float tyre, float rim, float depth) {
  const Point2 c = view.Place(centre);
  const float r = tyre * view.scale, ri = rim * view.scale;
  static const unsigned char kTyre[3] = {28, 28, 30}, kRim[3] = {165, 165, 170};
  for (int y = static_cast<int>(c.v - r) - 1; y <= static_cast<int>(c.v + r) + 1; ++y)
    for (int x = static_cast<int>(c.u - r) - 1; x <= static_cast<int>(c.u + r) + 1; ++x) {
      const float dx = x + 0.5f - c.u, dy = y + 0.5f - c.v, d2 = dx * dx + dy * dy;
      if (d2 < r * r) picture->Put(x, y, depth, d2 < ri * ri ? kRim : kTyre);
    }
}

bool DrawCarPicture(int model, std::vector<unsigned char>* rgb) {
  Car car;
  if (!car.Load(CarDefinitionNames[model], CarModelNames[model], 0, -1, 0, nullptr, 0, nullptr, "", 0, 0, "")) return false;
  Picture picture;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      for (int k = 0; k < 3; ++k) picture.rgb[(static_cast<size_t>(y) * kSize + x) * 3 + k] = y >= kFloorRow ? kFloor : kWall;
  float yLow, yHigh, zHigh;
  MeasureCar(car, &yLow, &yHigh, &zHigh);
  const float length = std::max(yHigh - yLow, 0.5f);
  const float scale = std::min((kSize - 2.0f * kMargin) / length, kTallest / std::max(zHigh, 0.3f));
  const SideView view{scale, kSize * 0.5f - (yLow + yHigh) * 0.5f * scale};
  // The far wheels behind the body, the near ones in front of it.
  for (int32_t i = 0; i < car.wheelCount; ++i) {
    const Wheel& w = car.wheels[i];
    const Axle& axle = car.axles[w.axleIndex ? 1 : 0];
    const FloatVec centre{w.position.x, w.position.y, axle.tyreRadius};
    DrawWheel(&picture, view, centre, axle.tyreRadius, axle.rimRadius, w.position.x > 0.0f ? 1e6f : -1e6f);
  }
  if (const Object3D* body = car.body) {
    for (int t = 0; t < body->triangleCount; ++t) {
      const ObjectTriangle& tri = body->triangles[t];
      if (tri.level & LEVEL_NONE_BIT || tri.level != 0) continue;
      unsigned char base[3];
      FaceColour(car, model, *body, tri.colourSlot, base);
      for (int side = 0; side < ((tri.flags & TRI_HAS_TWIN) ? 2 : 1); ++side) {
        FloatVec p[3];
        for (int k = 0; k < 3; ++k) p[k] = CornerPoint(*body, side ? TwinCorner(tri.corners[k]) : tri.corners[k]);
        const FloatVec n = Cross(p[1] - p[0], p[2] - p[0]);
        const float l = LengthOf(n);
        if (l <= 0.0f) continue;
        // Lit from the viewer's side and from the sky.
        const float light = 0.45f + 0.35f * std::fabs(n.x / l) + 0.25f * std::max(n.z / l, 0.0f);
        unsigned char shaded[3];
        for (int k = 0; k < 3; ++k) shaded[k] = static_cast<unsigned char>(std::min(255.0f, base[k] * light));
        picture.Triangle(view.Place(p[0]), view.Place(p[1]), view.Place(p[2]), shaded);
      }
    }
  }
  *rgb = std::move(picture.rgb);
  return true;
}

bool WriteCarPictures(const std::string& root) {
  InitCarClasses();
  bool written = true;
  for (int k = 0; k < CAR_MODEL_COUNT && written; ++k) {
    std::vector<unsigned char> rgb;
    written = DrawCarPicture(k, &rgb);
    std::string name = CarModelNames[k];
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string jpeg = written ? EncodeJpeg(rgb.data(), kSize, kSize) : std::string();
    written = !jpeg.empty() && WriteSampleFile(root, "data/pic/car_" + name + ".jpg", jpeg);
  }
  return written;
}

SampleDataWriter carPictures("pic/car_pictures", WriteCarPictures);

}  // namespace
