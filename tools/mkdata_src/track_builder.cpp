// Builds a generated track as a World record from its design and writes it
// with the world file writer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx/object3d.h"
#include "sample_data.h"
#include "track_design.h"
#include "track_models.h"
#include "vehicle/contact_surface.h"
#include "world/pot.h"
#include "world/camera_object_record.h"
#include "world/chain_object_record.h"
#include "world/cloth_flag_object_record.h"
#include "world/crowd_object_record.h"
#include "world/model_object_record.h"
#include "world/start_grid_object_record.h"
#include "world/surface_object_record.h"
#include "gfx/texture_record.h"
#include "world/tree_object_record.h"
#include "world/world.h"
#include "world/world_file_writer.h"
#include "world/world_object_mesh.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NODE_SPACING = 2.5;      // metres between path nodes (about)
constexpr double SECTION_SPACING = 10.0;  // metres between cross-sections (about)
constexpr double GRID_FRONT = -5.0;       // metres along the lap: the grid ends behind the line
constexpr double GANTRY_AT = 8.0;         // metres past the line: seen from the front row without looking up
constexpr double PIT_FIRST = 20.0;        // metres past the line, then every 10 m
constexpr double FLAG_POLE_HEIGHT = 5.0;  // metres: the flag's top edge is at the pole's top
constexpr int PIT_PLACES = 4;
constexpr double APRON_FROM = 12.0, APRON_TO = 58.0;  // metres along the lap: the paved verge of the pit places
constexpr double CAMERA_MARGIN = 15.0;    // metres beyond the track's box
constexpr double AREA_MARGIN = 50.0;
constexpr double BARRIER_GAP = 1.5;       // metres of verge between the outer limit and a barrier
constexpr double BARRIER_HEIGHT = 1.0;    // metres above the verge's outer edge
constexpr double BARRIER_THICKNESS = 0.3; // metres
constexpr int BARRIER_TEXTURE = 4;

int32_t Fix(double metres) { return static_cast<int32_t>(std::lround(metres * 65536.0)); }

// A point beside the centre line: `across` metres to the right of travel.
void Beside(const LinePoint& lp, double across, double* x, double* y) {
  *x = lp.x + std::sin(lp.heading) * across;
  *y = lp.y - std::cos(lp.heading) * across;
}

FixedVec Ground(double x, double y) { return {Fix(x), Fix(y), 0}; }

// The barriers: grey concrete with lighter bands.
const TextureLook kBarrierLook = {{150, 150, 146, 0}, {168, 168, 164, 0}, 1};

void SetTexture(TrackTexture* t, const char* name, const std::string& picture, Colour average, int kind,
                Colour paletteColour) {
  std::snprintf(t->name, sizeof t->name, "%s", name);
  std::snprintf(t->textureName, sizeof t->textureName, "%s", picture.c_str());
  t->averageColour = average;
  t->surfaceKind = kind;
  t->flags = TEXTURE_RECORD_SOLID;  // drawn in its plain colour where the level is untextured
  t->palette[0] = paletteColour;
}

template <typename T>
T* Place(World* w, T* o) {
  w->objects[w->objectCount++] = o;
  if constexpr (std::is_base_of_v<MeshWorldObject, T>) o->AllocateLighting(w->schemeCount);
  return o;
}

// Lighting of a mesh object: vertex colours for its finest level.
void Light(MeshWorldObject* m, int colours, uint32_t shade) {
  for (int s = 0; s < m->lightingCount; ++s) {
    SchemeLighting& l = m->lighting[s];
    l.value = 1.0f;
    l.flags = 3;
    l.levels = new LevelLighting[MESH_MAX_LODS];
    l.levels[0].b.count = colours;
    l.levels[0].b.values = new uint32_t[colours];
    for (int i = 0; i < colours; ++i) l.levels[0].b.values[i] = shade + static_cast<uint32_t>(i % 4) * 0x040404u;
  }
}

// The track's samples every 2.5 m, for keeping things off the road.
class TrackSamples {
 public:
  explicit TrackSamples(const CentreLine& line) : length_(line.Length()) {
    const int n = static_cast<int>(std::lround(length_ / NODE_SPACING));
    for (int i = 0; i < n; ++i) points_.push_back(line.At(length_ * i / n));
  }
  // True when (x, y) lies at least `clear` metres from every point of the
  // centre line.
  bool ClearOf(double x, double y, double clear) const {
    for (const LinePoint& p : points_)
      if (std::hypot(p.x - x, p.y - y) < clear) return false;
    return true;
  }
  void Box(double* minX, double* minY, double* maxX, double* maxY, double* maxZ) const {
    *minX = *minY = 1e9;
    *maxX = *maxY = *maxZ = -1e9;
    for (const LinePoint& p : points_) {
      *minX = std::min(*minX, p.x), *maxX = std::max(*maxX, p.x);
      *minY = std::min(*minY, p.y), *maxY = std::max(*maxY, p.y);
      *maxZ = std::max(*maxZ, p.z);
    }
  }

 private:
  double length_;
  std::vector<LinePoint> points_;
};

void AddTextures(World* w, const TrackDesign& d) {
  const std::string p = d.picturePrefix;
  w->textures.Free();
  w->textures.count = 5;
  w->textures.records = new TrackTexture[5];
  SetTexture(&w->textures.records[0], "road", p + "_road", d.road.average, 0, {230, 230, 230, 0});
  SetTexture(&w->textures.records[1], "grass", p + "_grass", d.grass.average, 4, {220, 240, 220, 0});
  SetTexture(&w->textures.records[2], "kerb", p + "_kerb", d.kerb.average, 1, {250, 250, 250, 0});
  SetTexture(&w->textures.records[3], "flag", p + "_flag", d.flag.average, 0, {255, 255, 255, 0});
  SetTexture(&w->textures.records[BARRIER_TEXTURE], "barrier", p + "_barrier", kBarrierLook.average,
             SURFACE_KIND_WALL, {240, 240, 240, 0});
  w->textures.records[0].patternValue = 16;
}

void AddSchemes(World* w, const TrackDesign& d) {
  w->schemeCount = static_cast<int>(d.schemes.size());
  w->schemes = new LightScheme[w->schemeCount]();
  for (int i = 0; i < w->schemeCount; ++i) {
    const SchemeDesign& sd = d.schemes[i];
    LightScheme& s = w->schemes[i];
    std::snprintf(s.name, sizeof s.name, "%s", sd.name);
    std::snprintf(s.skyName, sizeof s.skyName, "%s", sd.sky);
    std::snprintf(s.sunEnvName, sizeof s.sunEnvName, "sunenv");
    s.skyColour = sd.skyColour;
    s.colour2 = sd.colour2;
    s.ambientColour = sd.ambientColour;
    s.ambientLevel = sd.ambientLevel;
    s.skyLevel = 1.0f;
    s.viewValue = 1.0f;
    s.sunHeading = sd.sunHeading;
    s.sunElevation = sd.sunElevation;
    s.fogStart = 2.0f;
    s.fogEnd = 4000.0f;
    s.fogFlags = 5;
    s.fogColour = s.skyColour;
    // The loader corrects the fog of every scheme it reads; written
    // corrected, the file reads back as it was written.
    ApplyFogCorrection(&s, d.fogCode);
  }
}

// The model table: tyre stack, start-light gantry (3D objects), cone
// (profile), the flag's pole (3D object).
void AddModels(World* w, const TrackDesign& d) {
  w->duplicatorCount = 4;
  w->duplicators = new Duplicator[4];
  w->duplicators[0].object = new Object3D;
  MakeBox(w->duplicators[0].object, "tyres", 0.6, 0.6, 0.5, {30, 30, 30, 0});
  w->duplicators[0].flags = 2;
  w->duplicators[1].object = new Object3D;
  MakeStartLightGantry(w->duplicators[1].object, d.outerHalf + 1.0);  // the posts stand off the drivable ground
  Duplicator& cone = w->duplicators[2];
  cone.kind = 1;
  cone.flags = 2;
  cone.pot = new Pot;
  std::snprintf(cone.pot->name, sizeof cone.pot->name, "cone");
  cone.pot->potCount = 8;
  cone.pot->count = 3;
  cone.pot->points = new Point2D[3]{{0.2f, 0.0f}, {0.1f, 0.4f}, {0.0f, 0.7f}};
  cone.pot->edgeCount = 2;
  cone.pot->edges = new ShapeEdge[2];
  // Edges run down the profile, so that the swept faces and their normals
  // face outwards (up the profile they face the axis and are culled).
  cone.pot->edges[0].from = 2, cone.pot->edges[0].to = 1, cone.pot->edges[0].texture = 2, cone.pot->edges[0].solid = 1;
  cone.pot->edges[1].from = 1, cone.pot->edges[1].to = 0, cone.pot->edges[1].texture = 2, cone.pot->edges[1].solid = 1;
  w->duplicators[3].object = new Object3D;
  MakeBox(w->duplicators[3].object, "flagpole", 0.04, 0.04, FLAG_POLE_HEIGHT / 2, {200, 200, 205, 0});
}

// The four corners of the area box around the centre line, anticlockwise
// from the bottom right, and its middle.
struct TrackBox {
  double minX, minY, maxX, maxY, maxZ;
};

// Cameras at the box's corners, outside the track: objects 0..3.
void AddCameras(World* w, const TrackBox& b) {
  const double m = CAMERA_MARGIN;
  const double camX[4] = {b.maxX + m, b.maxX + m, b.minX - m, b.minX - m};
  const double camY[4] = {b.minY - m, b.maxY + m, b.maxY + m, b.minY - m};
  for (int i = 0; i < 4; ++i) {
    FixedVec p = Ground(camX[i], camY[i]);
    CameraObject* c = Place(w, new CameraObject(&p));
    c->height = static_cast<float>(b.maxZ + 8.0);  // metres: 8 m above the highest point of the lap
    c->fov = 0.8f;
    if (i % 2) {
      c->flags = CAM_ZOOM_BY_DISTANCE;
      c->farDistance = 120.0f;
      c->nearFov = 1.2f;
      c->nearDistance = 15.0f;
    }
  }
}

// Camera areas: four triangles between the middle and the edges of a box
// around the track, each seen by the camera of its corner.
void AddAreas(World* w, const TrackBox& b) {
  const double m = AREA_MARGIN;
  const double cx = (b.minX + b.maxX) / 2, cy = (b.minY + b.maxY) / 2;
  const double pts[5][2] = {{cx, cy}, {b.maxX + m, b.minY - m}, {b.maxX + m, b.maxY + m}, {b.minX - m, b.maxY + m},
                            {b.minX - m, b.minY - m}};
  w->areaPointCount = 5;
  for (int i = 0; i < 5; ++i) w->areaPoints[i][0] = Fix(pts[i][0]), w->areaPoints[i][1] = Fix(pts[i][1]);
  w->areaTriangleCount = 4;
  for (int i = 0; i < 4; ++i) {
    w->areaTriangles[i].points[0] = 0;
    w->areaTriangles[i].points[1] = 1 + i;
    w->areaTriangles[i].points[2] = 1 + (i + 1) % 4;
    w->areaTriangles[i].camera = i;
    w->areaTriangles[i].minHeight = -10.0f;
  }
}

// The camera of the area the point lies in (the side of the box, seen from
// its middle, that the point's direction falls on).
int AreaCamera(const TrackBox& b, double x, double y) {
  const double cx = (b.minX + b.maxX) / 2, cy = (b.minY + b.maxY) / 2;
  const double hx = (b.maxX - b.minX) / 2 + AREA_MARGIN, hy = (b.maxY - b.minY) / 2 + AREA_MARGIN;
  const double u = (x - cx) / hx, v = (y - cy) / hy;
  if (u >= std::fabs(v)) return 0;
  if (v >= std::fabs(u)) return 1;
  if (-u >= std::fabs(v)) return 2;
  return 3;
}

void AddSections(World* w, const TrackDesign& d) {
  const CentreLine& line = d.line;
  const double L = line.Length();
  const int sections = static_cast<int>(std::lround(L / SECTION_SPACING));
  const int firstSection = w->objectCount;
  for (int i = 0; i < sections; ++i) {
    LinePoint lp = line.At(L * i / sections);
    FixedVec p = Ground(lp.x, lp.y);
    ChainObject* c = Place(w, new ChainObject(&p));
    c->heading = static_cast<float>(lp.heading - PI / 2);  // the lateral axis points right of travel
    const double across[5] = {-d.outerHalf, -d.roadHalf, -d.roadHalf + 0.8, d.roadHalf, d.outerHalf};
    c->pointCount = 5;
    c->points = new SectionPoint[5];
    c->worldPoints = new FixedVec[5]();
    for (int k = 0; k < 5; ++k) {
      c->points[k].across = Fix(across[k]);
      c->points[k].height = Fix(lp.z + (k == 0 || k == 4 ? 0.1 : 0.0));
      c->points[k].slope = static_cast<float>(lp.slope);
      c->points[k].id = k == 0 ? 1 : k == 4 ? 2 : 0;
    }
  }
  for (int i = 0; i < sections; ++i) {
    SurfaceObject* s = Place(w, new SurfaceObject());
    s->flags = SF_GROUND;
    s->sides[0] = 1;
    s->sectionIndex[0] = firstSection + i;
    s->sides[1] = 0;
    s->sectionIndex[1] = firstSection + (i + 1) % sections;
    s->curveCount = 5;
    s->curves = new SurfaceCurve[5];
    for (int k = 0; k < 5; ++k) {
      s->curves[k].from = k;
      s->curves[k].to = 4 - k;  // section 1 is seen from its back
      s->curves[k].kind = k == 0 || k == 4 ? 2 : 1;
    }
    // Grass, kerb, road, grass; the right verge of the pit places paved.
    const double from = L * i / sections, to = L * (i + 1) / sections;
    const bool apron = to > APRON_FROM && from < APRON_TO;
    const int textures[4] = {1, 2, 0, apron ? 0 : 1};
    s->edgeCount = 4;
    s->edges = new ShapeEdge[4];
    for (int k = 0; k < 4; ++k) {
      s->edges[k].from = k;
      s->edges[k].to = k + 1;
      s->edges[k].texture = static_cast<int16_t>(textures[k]);
      s->edges[k].solid = 1;
      s->edges[k].mapValue = static_cast<int16_t>(textures[k] == 0 ? 16 : 8);
    }
    s->checkRouteMask = 0xFFFF;
    s->checkDirectionMask = 3;
    if (i == 0) s->checkpoint = 1;
    if (i == sections / 3) s->checkpoint = 2;
    if (i == 2 * sections / 3) s->checkpoint = 3;
    Light(s, 5 * 3, 0x00707070);
  }
}

// A barrier along one side of the track from section `first` for `count`
// sections (wrapping round the lap): a block of concrete beyond the outer
// limit, far enough that a car put back at the outer limit (turned by up
// to 45 degrees towards the road) stands clear of it, its face towards the
// road, made of cross-sections at the sections'
// places and surfaces between them. A strip of verge leads from the outer
// limit to its foot; its face, top and back are solid edges of the barrier
// texture, a wall to the physics.
void AddBarrierRun(World* w, const TrackDesign& d, int sections, int side, int first, int count) {
  const CentreLine& line = d.line;
  const double L = line.Length();
  const double limit = d.outerHalf, face = d.outerHalf + BARRIER_GAP, back = face + BARRIER_THICKNESS;
  // The points from the road outwards (verge edge, face foot and top, back
  // top and foot), stored in the order of their lateral offsets, so that
  // every edge's outside faces away from the ground and the block.
  const double outwards[5] = {limit, face, face, back, back};
  const double raise[5] = {0.0, 0.0, BARRIER_HEIGHT, BARRIER_HEIGHT, 0.0};
  const int textures[4] = {1, BARRIER_TEXTURE, BARRIER_TEXTURE, BARRIER_TEXTURE};  // verge, face, top, back
  auto stored = [side](int i) { return side > 0 ? i : 4 - i; };
  const int firstChain = w->objectCount;
  for (int k = 0; k < count; ++k) {
    LinePoint lp = line.At(L * ((first + k) % sections) / sections);
    FixedVec p = Ground(lp.x, lp.y);
    ChainObject* c = Place(w, new ChainObject(&p));
    c->heading = static_cast<float>(lp.heading - PI / 2);
    c->pointCount = 5;
    c->points = new SectionPoint[5];
    c->worldPoints = new FixedVec[5]();
    for (int i = 0; i < 5; ++i) {
      SectionPoint& point = c->points[stored(i)];
      point.across = Fix(side * outwards[i]);
      point.height = Fix(lp.z + 0.1 + raise[i]);  // the verge's outer edge is 0.1 m up
      point.slope = static_cast<float>(lp.slope);
    }
  }
  for (int k = 0; k + 1 < count; ++k) {
    SurfaceObject* s = Place(w, new SurfaceObject());
    s->flags = SF_GROUND;
    s->sides[0] = 1;
    s->sectionIndex[0] = firstChain + k;
    s->sides[1] = 0;
    s->sectionIndex[1] = firstChain + k + 1;
    s->curveCount = 5;
    s->curves = new SurfaceCurve[5];
    for (int i = 0; i < 5; ++i) {
      s->curves[i].from = i;
      s->curves[i].to = 4 - i;  // section 1 is seen from its back
      s->curves[i].kind = 2;    // straight, as the verge's outer edge runs
    }
    s->edgeCount = 4;
    s->edges = new ShapeEdge[4];
    for (int i = 0; i < 4; ++i) {
      // Edge i joins stored points i and i + 1; on the left the verge
      // strip is the last of them.
      const int texture = textures[side > 0 ? i : 3 - i];
      s->edges[i].from = i;
      s->edges[i].to = i + 1;
      s->edges[i].texture = static_cast<int16_t>(texture);
      s->edges[i].solid = 1;
      s->edges[i].mapValue = 8;
    }
    s->checkRouteMask = 0xFFFF;
    s->checkDirectionMask = 3;
    Light(s, 5 * 3, 0x00808080);
  }
}

// Barriers on the verge's outer edge: along the outside of every bend,
// from a section before it to a section after it, where a car that runs
// wide meets them behind the tyre stacks, and the pit wall behind the pit
// places. The runs of sections each side of the road that have one.
void AddBarriers(World* w, const TrackDesign& d) {
  const CentreLine& line = d.line;
  const double L = line.Length();
  const int sections = static_cast<int>(std::lround(L / SECTION_SPACING));
  std::vector<char> marked[2] = {std::vector<char>(sections, 0), std::vector<char>(sections, 0)};  // left, right
  auto mark = [&](int side, double from, double to) {
    const int a = static_cast<int>(std::floor(from / L * sections)) - 1;
    const int b = static_cast<int>(std::ceil(to / L * sections)) + 1;
    for (int j = a; j <= b; ++j) marked[side > 0][((j % sections) + sections) % sections] = 1;
  };
  const std::vector<LineSegment>& segments = line.Segments();
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
    const LineSegment& g = segments[i];
    if (g.radius <= 0.0) continue;
    mark(g.turn > 0.0 ? 1 : -1, line.SegmentStart(i), line.SegmentStart(i) + line.SegmentLength(i));
  }
  mark(1, APRON_FROM, APRON_TO);
  for (int side : {-1, 1}) {
    const std::vector<char>& m = marked[side > 0];
    // Start at a section without a barrier, so that no run is cut in two
    // where the lap closes; a side marked all round is left as it is.
    int start = 0;
    while (start < sections && m[start]) ++start;
    if (start == sections) continue;
    for (int k = 0; k < sections;) {
      const int j = (start + k) % sections;
      if (!m[j]) {
        ++k;
        continue;
      }
      int count = 0;
      while (k + count < sections && m[(start + k + count) % sections]) ++count;
      if (count >= 2) AddBarrierRun(w, d, sections, side, j, count);
      k += count;
    }
  }
}

// The start grid: its front behind the line, two columns of eight, and
// the place markers at its places (the grid is straight here).
void AddGrid(World* w, const TrackDesign& d) {
  LinePoint front = d.line.At(GRID_FRONT);
  FixedVec gp = Ground(front.x, front.y);
  StartGrid* grid = Place(w, new StartGrid(&gp));
  grid->heading = static_cast<float>(front.heading - PI / 2);  // forward is (-sin, cos)
  grid->width = 6.0f;
  grid->rowSpacing = 8.0f;
  grid->stagger = 4.0f;
  for (int k = 0; k < 16; ++k) {
    int row = k / 2, column = k % 2;
    double lateral = (column - 0.5) * grid->width;
    double behind = row * grid->rowSpacing + column * grid->stagger;
    LinePoint lp = d.line.At(GRID_FRONT - behind);
    double h = grid->heading;
    FixedVec p = {Fix(lp.x + std::cos(h) * lateral), Fix(lp.y + std::sin(h) * lateral), 0};
    ModelObject* m = Place(w, new ModelObject(&p));
    m->heading = static_cast<float>(h);
    m->height = static_cast<float>(lp.z);
    m->flags = MF_PLACE;
    m->placeNumber = static_cast<uint8_t>(k + 1);
  }
  // The pit places in a row on the apron, facing the way of the race.
  for (int k = 0; k < PIT_PLACES; ++k) {
    LinePoint lp = d.line.At(PIT_FIRST + 10.0 * k);
    double x, y;
    Beside(lp, (d.roadHalf + d.outerHalf) / 2, &x, &y);
    FixedVec p = Ground(x, y);
    ModelObject* m = Place(w, new ModelObject(&p));
    m->heading = static_cast<float>(lp.heading - PI / 2);
    m->height = static_cast<float>(lp.z);
    m->flags = MF_PLACE | MF_PIT;
    m->placeNumber = static_cast<uint8_t>(k + 1);
  }
  // The gantry across the road: its lamps face the grid.
  LinePoint gl = d.line.At(GANTRY_AT);
  FixedVec p = Ground(gl.x, gl.y);
  ModelObject* gantry = Place(w, new ModelObject(&p));
  gantry->modelIndex = 1;
  gantry->heading = static_cast<float>(gl.heading - PI / 2);  // the model's y axis along the road
  gantry->height = static_cast<float>(gl.z);
  gantry->flags = 0x08 | MF_START_LAMP;
  gantry->placeNumber = 1;
  Light(gantry, w->duplicators[1].object->pointCount, 0x00a0a0a0);
}

// Tyre stacks on the outside of every bend, every 22.5 degrees of it, and
// a cone at each apex on the inside; both stand on the verge by the outer
// limit, where a car that keeps to the road does not touch them.
void AddBendMarkers(World* w, const TrackDesign& d) {
  const CentreLine& line = d.line;
  const std::vector<LineSegment>& segments = line.Segments();
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
    const LineSegment& g = segments[i];
    if (g.radius <= 0.0) continue;
    const double side = g.turn > 0.0 ? 1.0 : -1.0;  // a left bend's outside is on the right
    const int stacks = static_cast<int>(std::lround(std::fabs(g.turn) / (PI / 8))) + 1;
    for (int k = 0; k < stacks; ++k) {
      LinePoint lp = line.At(line.SegmentStart(i) + line.SegmentLength(i) * k / (stacks - 1));
      double x, y;
      Beside(lp, side * (d.outerHalf - 1.5), &x, &y);  // inside the outer limit, over the ground
      FixedVec p = Ground(x, y);
      ModelObject* m = Place(w, new ModelObject(&p));
      m->modelIndex = 0;
      m->heading = static_cast<float>(lp.heading - side * PI / 2);  // facing out of the bend's centre
      m->height = static_cast<float>(lp.z);
      Light(m, 8, 0x00505050);
    }
  }
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
    const LineSegment& g = segments[i];
    if (g.radius <= 0.0) continue;
    const double side = g.turn > 0.0 ? 1.0 : -1.0;
    LinePoint lp = line.At(line.SegmentStart(i) + line.SegmentLength(i) / 2);
    double x, y;
    Beside(lp, -side * (d.outerHalf - 1.5), &x, &y);
    FixedVec p = Ground(x, y);
    ModelObject* m = Place(w, new ModelObject(&p));
    m->modelIndex = 2;
    m->height = static_cast<float>(lp.z);
  }
}

// Up to six trees, one every 90 m of the lap on alternate sides, 8 m
// beyond the outer limit, wherever no other part of the track comes near
// (a tree is the costliest thing beside the road to draw).
void AddTrees(World* w, const TrackDesign& d, const TrackSamples& samples) {
  const double L = d.line.Length();
  const double off = d.outerHalf + 8.0;
  int k = 0;
  for (double s = 45.0; s < L - 20.0 && k < 6; s += 90.0) {
    LinePoint lp = d.line.At(s);
    double x, y;
    Beside(lp, (static_cast<int>(s / 90.0) % 2 ? off : -off), &x, &y);
    if (!samples.ClearOf(x, y, off - 0.5)) continue;
    FixedVec p = Ground(x, y);
    TreeObject* t = Place(w, new TreeObject(&p));
    t->seed = 11 + 7 * k;
    t->leafTexture = k % 4;
    t->trunkHeight = 3.0f + 0.4f * static_cast<float>(k % 6);
    t->trunkWidth = 0.3f;
    t->branchCount = k % 3 == 1 ? 64 : 32;
    // A few kinds of crown: uneven branches, and leaves that all hang one way.
    if (k % 3 == 2) t->flags = TF_RANDOM_LENGTHS;
    if (k == 4) {
      t->flags |= TF_FIXED_LEAVES;
      t->leafRow = 4;
    }
    t->baseHeight = static_cast<float>(lp.z);
    ++k;
  }
}

// A crowd line beside the road, and the flag at the line (the last object).
// False when either would stand on the track.
bool AddCrowdAndFlag(World* w, const TrackDesign& d, const TrackSamples& samples) {
  LinePoint cl = d.line.At(d.crowdShare * d.line.Length());
  double x, y;
  Beside(cl, d.crowdSide * (d.outerHalf + 4.0), &x, &y);
  FixedVec cp = Ground(x, y);
  CrowdObject* crowd = Place(w, new CrowdObject(&cp));
  crowd->heading = static_cast<float>(d.crowdSide > 0 ? cl.heading - PI : cl.heading);
  crowd->length = 40.0f;
  crowd->startHeight = crowd->endHeight = static_cast<float>(cl.z + 0.5);
  // Arms down at one end of the line, raised ever higher towards the other.
  crowd->startPoseValue = 0.1f;
  crowd->endPoseValue = 1.6f;
  LinePoint fl = d.line.At(-2.0);
  Beside(fl, d.outerHalf + 2.0, &x, &y);
  FixedVec fp = Ground(x, y);
  ModelObject* pole = Place(w, new ModelObject(&fp));
  pole->modelIndex = 3;
  pole->height = static_cast<float>(fl.z);
  Light(pole, 8, 0x00a0a0a0);
  ClothFlag* flag = Place(w, new ClothFlag(&fp));
  flag->texture = 3;
  flag->topHeight = static_cast<float>(fl.z + FLAG_POLE_HEIGHT);
  const double clear = d.outerHalf + 1.5;
  return samples.ClearOf(cp.x / 65536.0, cp.y / 65536.0, clear) && samples.ClearOf(x, y, clear);
}

void AddPath(World* w, const TrackDesign& d, const TrackBox& box) {
  const CentreLine& line = d.line;
  const double L = line.Length();
  w->configCount = 1;
  w->configs = new TrackConfig[1];
  TrackConfig& cfg = w->configs[0];
  std::snprintf(cfg.name, sizeof cfg.name, "%s", d.configName);
  TrackPath& path = cfg.path;
  path.flags = PATH_CLOSED | PATH_DRIVING | PATH_REVERSIBLE;
  const int nodes = static_cast<int>(std::lround(L / NODE_SPACING));
  path.nodeCount = nodes;
  path.nodes = new PathNode[nodes];
  for (int i = 0; i < nodes; ++i) {
    LinePoint lp = line.At(L * i / nodes);
    PathNode& n = path.nodes[i];
    n.value = i;
    n.centre = {Fix(lp.x), Fix(lp.y), Fix(lp.z)};
    double len = std::sqrt(1.0 + lp.slope * lp.slope);
    n.direction[0] = static_cast<float>(std::cos(lp.heading) / len);
    n.direction[1] = static_cast<float>(std::sin(lp.heading) / len);
    n.direction[2] = static_cast<float>(lp.slope / len);
    n.outerLow = static_cast<float>(-d.outerHalf);
    n.outerHigh = static_cast<float>(d.outerHalf);
    n.roadLow = static_cast<float>(-d.roadHalf);
    n.roadHigh = static_cast<float>(d.roadHalf);
    n.camera = AreaCamera(box, lp.x, lp.y);
  }
  // Every object but the flag starts visible in each of the three planes
  // (the in-car views, the views from above the car, the views from
  // higher up); the first node shows the flag there again.
  const int listed = w->objectCount - 1;
  for (int plane = 0; plane < 3; ++plane) {
    ObjectIdList& base = path.visibilityBase[plane];
    base.entries = new ObjectIdEntry[listed];
    base.count = listed;
    for (int k = 0; k < listed; ++k) base.entries[k] = {static_cast<int16_t>(k), 255, 0};
    ObjectIdList& flag = path.nodes[0].visibilityChanges[plane];
    flag.entries = new ObjectIdEntry[1];
    flag.count = 1;
    flag.entries[0] = {static_cast<int16_t>(w->objectCount - 1), 255, 0};
  }
  // One 16 x 16 light map per scheme: a soft gradient of second colours,
  // and light cells (bytes: direction towards the sun x 127 + 127, the
  // shade x 25.5, the sky colour) with the scheme's sun and one stretch of
  // the lap in shadow. A shade of 0 is full sun (the car casts its shadow
  // away from the sun); 1 and more is shade (only the soft shadow straight
  // below).
  path.lightMapCount = w->schemeCount;
  path.lightMaps = new PathLightMap[w->schemeCount];
  for (int s = 0; s < w->schemeCount; ++s) {
    const SchemeDesign& sd = d.schemes[s];
    const double sunX = -std::cos(sd.sunElevation) * std::sin(sd.sunHeading);
    const double sunY = std::cos(sd.sunElevation) * std::cos(sd.sunHeading);
    const double sunZ = std::sin(sd.sunElevation);
    auto byte = [](double v) { return static_cast<uint64_t>(std::lround(127.0 + 127.0 * v)); };
    PathLightMap& m = path.lightMaps[s];
    m.width = m.height = 16;
    m.texels = new uint32_t[256];
    m.extra = new uint64_t[256];
    for (int i = 0; i < 256; ++i) {
      uint32_t v = 96u + static_cast<uint32_t>((i % 16) * 4 + (i / 16) * 2);
      m.texels[i] = v | (v << 8) | (v << 16);
      const int row = i / 16;
      const uint64_t shade = row == 5 || row == 6 ? 26 : 0;
      const uint64_t cell[8] = {byte(sunX), byte(sunY), byte(sunZ), shade, sd.lightSky.r, sd.lightSky.g,
                                sd.lightSky.b, 0};
      m.extra[i] = 0;
      for (int b = 0; b < 8; ++b) m.extra[i] |= cell[b] << (8 * b);
    }
  }
}

// False when the design puts something on the track.
bool BuildWorld(World* w, const TrackDesign& d) {
  for (int i = 0; i < 12; ++i) w->surfaceKindValues[i] = 1.0f - 0.05f * static_cast<float>(i);
  w->colourValue = 0x00808080;
  w->farDistance = 3000.0f;
  w->nearDistance = 750.0f;
  AddTextures(w, d);
  AddSchemes(w, d);
  AddModels(w, d);
  TrackSamples samples(d.line);
  TrackBox box;
  samples.Box(&box.minX, &box.minY, &box.maxX, &box.maxY, &box.maxZ);
  AddCameras(w, box);
  AddSections(w, d);
  AddGrid(w, d);
  AddBendMarkers(w, d);
  AddBarriers(w, d);
  AddTrees(w, d, samples);
  const bool clear = AddCrowdAndFlag(w, d, samples);
  AddAreas(w, box);
  w->lamps[3].lit = {40, 255, 60, LAMP_PRESENT};
  w->lightDelayMs = 3000;
  w->lightIntervalMs = 1000;
  w->crowdDensity = 0.6f;
  AddPath(w, d, box);
  return clear;
}

// A 64 x 64 picture of 3 bytes per pixel (red, green, blue, as every ".raw"
// texture): the colour with a little checkered variation.
std::string Picture(Colour c, int stripe) {
  std::string bytes;
  bytes.reserve(64 * 64 * 3);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int d = ((x / 8 + y / 8) % 2) ? 8 : -8;
      if (stripe && (x / 16) % 2) d = 100;
      auto ch = [&](int v) { return static_cast<char>(std::max(0, std::min(255, v + d))); };
      bytes += ch(c.r);
      bytes += ch(c.g);
      bytes += ch(c.b);
    }
  return bytes;
}

}  // namespace

bool WriteDesignedTrack(const std::string& root, const TrackDesign& d) {
  if (!d.line.ok()) {
    std::fprintf(stderr, "droventa_mkdata: the centre line of %s does not close\n", d.name);
    return false;
  }
  if (!MakeSampleFolder(root, "data/wld")) return false;
  World w;
  if (!BuildWorld(&w, d)) {
    std::fprintf(stderr, "droventa_mkdata: the crowd or the flag of %s stands on the track\n", d.name);
    return false;
  }
  const std::string wld = root + "/data/wld/" + d.name + ".wld";
  const std::string lgh = d.lightFile ? root + "/data/wld/" + d.lightFile + ".lgh" : std::string();
  if (!WriteWorldFile(&w, wld.c_str(), d.lightFile ? lgh.c_str() : nullptr)) return false;
  const std::string pic = std::string("data/pic/") + d.picturePrefix;
  bool ok = WriteSampleFile(root, pic + "_road.raw", Picture(d.road.picture, d.road.stripes)) &&
            WriteSampleFile(root, pic + "_grass.raw", Picture(d.grass.picture, d.grass.stripes)) &&
            WriteSampleFile(root, pic + "_kerb.raw", Picture(d.kerb.picture, d.kerb.stripes)) &&
            WriteSampleFile(root, pic + "_flag.raw", Picture(d.flag.picture, d.flag.stripes)) &&
            WriteSampleFile(root, pic + "_barrier.raw", Picture(kBarrierLook.picture, kBarrierLook.stripes));
  for (const SchemeDesign& s : d.schemes) {
    ok = ok && WriteSampleFile(root, std::string("data/pic/") + s.sky + ".raw", Picture(s.skyColour, 0)) &&
         WriteSampleFile(root, std::string("data/pic/") + s.sky + "_E.raw", Picture(s.envColour, 0));
  }
  return ok;
}
