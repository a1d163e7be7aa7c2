// "data\hmn\helmet.kve": the driver's helmet, a rounded shell open at the
// neck (radius 0.15 m about the head's centre) with a dark visor band on
// its -y side (the car drawing turns it half a turn onto the head). Its
// colour table names the shell "M1" and the lower rim "D1" (the shell's
// colour darkened), so the player's helmet colour recolours both; the
// visor keeps its own colour. The shell takes the player's helmet skin
// through a texture entry marked as a skin. Two levels of detail.
//
// "data\skins\HEplain.jpg", "HEstripe.jpg", "HEstars.jpg" and
// "HEflame.jpg": the four built-in helmet skins, 64 x 64 pictures (white,
// a centre stripe, dots, and a flame edge) that the helmet colour tints.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/object3d.h"
#include "gfx/object3d_write.h"
#include "jpeg_writer.h"
#include "sample_data.h"
#include "vehicle/helmet_skins.h"

namespace {

constexpr double PI = 3.14159265358979;

int32_t Fix(double metres) { return static_cast<int32_t>(std::lround(metres * 65536.0)); }

// One level: `rings` latitude rings below the top point, `segments`
// around; the lowest ring sits 25 degrees below the centre.
void AddShell(int level, int rings, int segments, std::vector<ObjectPoint>* points,
              std::vector<ObjectTriangle>* triangles) {
  const double radius = 0.15;
  const int top = static_cast<int>(points->size());
  ObjectPoint p{};
  p.position = {0, 0, Fix(radius)};
  points->push_back(p);
  for (int r = 1; r <= rings; ++r) {
    const double lat = PI / 2 - (PI / 2 + 25.0 * PI / 180.0) * r / rings;
    for (int s = 0; s < segments; ++s) {
      const double lon = 2 * PI * s / segments;
      ObjectPoint q{};
      q.position = {Fix(radius * std::cos(lat) * std::cos(lon)), Fix(radius * std::cos(lat) * std::sin(lon)),
                    Fix(radius * std::sin(lat))};
      points->push_back(q);
    }
  }
  auto at = [&](int r, int s) { return static_cast<uint16_t>(top + 1 + (r - 1) * segments + (s % segments)); };
  auto add = [&](uint16_t a, uint16_t b, uint16_t c, int slot) {
    ObjectTriangle t{};
    t.colourSlot = static_cast<uint16_t>(slot);
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    t.level = static_cast<uint8_t>(level);
    triangles->push_back(t);
  };
  for (int s = 0; s < segments; ++s) add(static_cast<uint16_t>(top), at(1, s), at(1, s + 1), 0);
  for (int r = 1; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The visor: the ring just above the centre on the -y side.
      const double lon = 2 * PI * (s + 0.5) / segments;
      int slot = 0;
      if (r == rings - 1) slot = 1;
      if (r == rings - 2 && std::sin(lon) < -0.3) slot = 2;
      add(at(r, s), at(r + 1, s), at(r + 1, s + 1), slot);
      add(at(r, s), at(r + 1, s + 1), at(r, s + 1), slot);
    }
}

bool WriteHelmet(const std::string& root) {
  if (!MakeSampleFolder(root, "data/hmn")) return false;
  Object3D o;
  InitObject3D(&o);
  std::snprintf(o.name, sizeof o.name, "helmet");
  o.lodCount = 2;
  o.lodDistance[0] = Fix(20);
  o.lodDistance[1] = Fix(300);
  std::vector<ObjectPoint> points;
  std::vector<ObjectTriangle> triangles;
  AddShell(0, 6, 12, &points, &triangles);
  AddShell(1, 4, 6, &points, &triangles);
  o.pointCount = static_cast<uint16_t>(points.size());
  o.points = new ObjectPoint[points.size()];
  std::memcpy(o.points, points.data(), points.size() * sizeof(ObjectPoint));
  o.triangleCount = static_cast<uint16_t>(triangles.size());
  o.triangles = new ObjectTriangle[triangles.size()];
  std::memcpy(o.triangles, triangles.data(), triangles.size() * sizeof(ObjectTriangle));
  o.mappingSlotCount = 1;
  o.mappingSlots = new MappingSlot[1]();

  o.colours.Allocate(1, 3);
  const char* names[3] = {"M1", "D1", "visor"};
  const Colour colours[3] = {{180, 180, 180, 2}, {108, 108, 108, 0}, {20, 24, 40, 2}};
  for (int s = 0; s < 3; ++s) {
    o.colours.entries[s].colour = colours[s];
    std::snprintf(o.colours.entries[s].name, sizeof o.colours.entries[s].name, "%s", names[s]);
  }

  // The skin: texture 0 marked as a skin, on surface 0, mapped from the
  // side (x, z) over the shell.
  o.textures.count = 1;
  o.textures.items = new TextureEntry[1]();
  o.textures.items[0].flags[0] = 1;
  std::snprintf(o.textures.items[0].name, sizeof o.textures.items[0].name, "%s", HelmetSkinNames[0]);
  o.surfaces.count = 1;
  o.surfaces.items = new SurfaceEntry[1]();
  std::snprintf(o.surfaces.items[0].name, sizeof o.surfaces.items[0].name, "shell");
  o.surfaces.items[0].texture = 0;
  o.surfaces.items[0].scaleU = o.surfaces.items[0].scaleV = 64;
  o.mappings.count = 1;
  o.mappings.items = new TextureMapping[1]();
  TextureMapping& m = o.mappings.items[0];
  std::snprintf(m.name, sizeof m.name, "side");
  m.kind = 2;
  m.sMin = Fix(-0.15), m.sMax = Fix(0.15);
  m.tMin = Fix(-0.07), m.tMax = Fix(0.15);
  m.frontSurface = 0;
  m.backSurface = 0;
  o.mappingSlots[0].mapping = 0;
  return SaveObject3D(&o, nullptr, (root + "/data/hmn/helmet.kve").c_str()) == 1;
}

bool WriteHelmetSkins(const std::string& root) {
  if (!MakeSampleFolder(root, "data/skins")) return false;
  const int n = 64;
  for (int k = 0; k < HELMET_SKIN_COUNT; ++k) {
    std::vector<unsigned char> rgb(static_cast<size_t>(n) * n * 3, 235);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * n + x) * 3];
        bool dark = false;
        if (k == 1) dark = x >= 28 && x < 36;
        if (k == 2) dark = (x % 16 - 8) * (x % 16 - 8) + (y % 16 - 8) * (y % 16 - 8) < 10;
        if (k == 3) dark = y > 44 + static_cast<int>(6 * std::sin(x * 0.5));
        if (dark) p[0] = 40, p[1] = 40, p[2] = 40;
      }
    const std::string jpeg = EncodeJpeg(rgb.data(), n, n);
    if (jpeg.empty() || !WriteSampleFile(root, std::string("data/skins/") + HelmetSkinNames[k] + ".jpg", jpeg))
      return false;
  }
  return true;
}

SampleDataWriter helmet("hmn/helmet", WriteHelmet);
SampleDataWriter helmetSkins("skins/helmet_skins", WriteHelmetSkins);

}  // namespace
