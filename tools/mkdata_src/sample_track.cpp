// The sample track "HV1" (code "HV"): a rounded rectangle of two 160 m and
// two 80 m straights joined by 30 m bends, over a gentle rise and fall
// between 4 m and 16 m. One configuration, "Circuit", a closed, reversible
// driving path with a node every 2.5 m; cross-sections every 10 m with
// road and grass surfaces between them, checkpoints 1 to 3; a start grid of
// 16 places behind the line with its place markers, four start lamps, tyre
// stacks, cones, trees, a crowd line, a flag and four trackside cameras;
// one light scheme "Day". The paths and the mesh lighting are in the light
// file "HV.lgh"; the pictures are small ones in "data\pic".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "gfx/object3d.h"
#include "sample_data.h"
#include "vehicle/pot.h"
#include "world/camera_object_record.h"
#include "world/chain_object_record.h"
#include "world/cloth_flag_object_record.h"
#include "world/crowd_object_record.h"
#include "world/model_object_record.h"
#include "world/start_grid_object_record.h"
#include "world/surface_object_record.h"
#include "world/tree_object_record.h"
#include "gfx/texture_record.h"
#include "world/world.h"
#include "world/world_file_writer.h"
#include "world/world_object_mesh.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float STRAIGHT_X = 160.0f;  // metres, the long straights
constexpr float STRAIGHT_Y = 80.0f;   // metres, the short straights
constexpr float BEND_RADIUS = 30.0f;  // metres
constexpr float NODE_SPACING = 2.5f;  // metres between path nodes (about)
constexpr float SECTION_SPACING = 10.0f;  // metres between cross-sections (about)
constexpr float ROAD_HALF = 6.0f;     // metres from the centre line to a road edge
constexpr float OUTER_HALF = 12.0f;   // metres to an outer limit

int32_t Fix(double metres) { return static_cast<int32_t>(std::lround(metres * 65536.0)); }

double LapLength() { return 2.0 * STRAIGHT_X + 2.0 * STRAIGHT_Y + 2.0 * PI * BEND_RADIUS; }

// A point of the centre line at distance s from the start/finish line (the
// middle of the bottom straight), driven anticlockwise: its position, the
// heading of travel (radians, direction (cos, sin)) and the height.
struct LinePoint {
  double x, y, heading, z, slope;
};

LinePoint PointAt(double s) {
  const double L = LapLength();
  s = std::fmod(std::fmod(s, L) + L, L);
  const double hx = STRAIGHT_X / 2.0, hy = STRAIGHT_Y / 2.0, r = BEND_RADIUS;
  const double arc = PI * r / 2.0;
  // Segments in driving order: half straight, bend, straight, bend,
  // straight, bend, straight, bend, half straight.
  struct Segment {
    double length;
    int kind;  // 0 straight, 1 bend
    double x0, y0, heading0, cx, cy;
  } segs[] = {
      {hx, 0, 0, -hy - r, 0, 0, 0},
      {arc, 1, 0, 0, 0, hx, -hy},
      {STRAIGHT_Y, 0, hx + r, -hy, PI / 2, 0, 0},
      {arc, 1, 0, 0, PI / 2, hx, hy},
      {STRAIGHT_X, 0, hx, hy + r, PI, 0, 0},
      {arc, 1, 0, 0, PI, -hx, hy},
      {STRAIGHT_Y, 0, -hx - r, hy, 3 * PI / 2, 0, 0},
      {arc, 1, 0, 0, 3 * PI / 2, -hx, -hy},
      {hx, 0, -hx, -hy - r, 0, 0, 0},
  };
  LinePoint p{};
  for (const Segment& g : segs) {
    if (s > g.length && &g != &segs[8]) {
      s -= g.length;
      continue;
    }
    if (g.kind == 0) {
      p.x = g.x0 + std::cos(g.heading0) * s;
      p.y = g.y0 + std::sin(g.heading0) * s;
      p.heading = g.heading0;
    } else {
      double a = g.heading0 - PI / 2 + s / r;  // angle of the point seen from the bend's centre
      p.x = g.cx + r * std::cos(a);
      p.y = g.cy + r * std::sin(a);
      p.heading = g.heading0 + s / r;
    }
    break;
  }
  return p;
}

LinePoint At(double s) {
  LinePoint p = PointAt(s);
  const double L = LapLength();
  p.z = 10.0 + 6.0 * std::sin(2.0 * PI * s / L);
  p.slope = 6.0 * 2.0 * PI / L * std::cos(2.0 * PI * s / L);
  return p;
}

// A box of the given half sizes standing on z = 0, one colour, one level.
void MakeBox(Object3D* o, const char* name, double hx, double hy, double hz, Colour colour) {
  InitObject3D(o);
  std::snprintf(o->name, sizeof o->name, "%s", name);
  o->type = 1;
  // One level, so the lowest level (the physics hull's) holds the box.
  o->lodCount = 1;
  o->lodDistance[0] = Fix(400);
  o->colours.Allocate(1, 1);
  o->colours.entries[0].colour = colour;
  std::snprintf(o->colours.entries[0].name, sizeof o->colours.entries[0].name, "M1");
  o->pointCount = 8;
  o->points = new ObjectPoint[8]();
  for (int i = 0; i < 8; ++i) {
    o->points[i].position = {Fix(i & 1 ? hx : -hx), Fix(i & 2 ? hy : -hy), Fix(i & 4 ? 2 * hz : 0)};
  }
  static const int FACES[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  o->triangleCount = 12;
  o->triangles = new ObjectTriangle[12]();
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 2; ++k) {
      ObjectTriangle& t = o->triangles[f * 2 + k];
      t.corners[0] = static_cast<uint16_t>(FACES[f][0]);
      t.corners[1] = static_cast<uint16_t>(FACES[f][k + 1]);
      t.corners[2] = static_cast<uint16_t>(FACES[f][k + 2]);
    }
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
}

// The lamp housing's four sides take the colours the start lights drive:
// "l_red1" to "l_red3" and "l_green", dark until the sequence lights them;
// its top and bottom keep the housing's colour.
void MakeLampColours(Object3D* o) {
  static const char* const names[5] = {"M1", "l_red1", "l_red2", "l_red3", "l_green"};
  static const Colour dark[5] = {{20, 20, 20, 0}, {60, 12, 12, 0}, {60, 12, 12, 0}, {60, 12, 12, 0}, {12, 60, 16, 0}};
  o->colours.Allocate(1, 5);
  for (int k = 0; k < 5; ++k) {
    o->colours.entries[k].colour = dark[k];
    std::snprintf(o->colours.entries[k].name, sizeof o->colours.entries[k].name, "%s", names[k]);
  }
  // Faces 2 to 5 of the box are its sides (triangles 4 to 11).
  for (int t = 4; t < 12; ++t) o->triangles[t].colourSlot = static_cast<uint16_t>(1 + (t - 4) / 2);
}

void SetTexture(TrackTexture* t, const char* name, const char* picture, Colour average, int kind, Colour paletteColour) {
  std::snprintf(t->name, sizeof t->name, "%s", name);
  std::snprintf(t->textureName, sizeof t->textureName, "%s", picture);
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

void BuildWorld(World* w) {
  const double L = LapLength();
  for (int i = 0; i < 12; ++i) w->surfaceKindValues[i] = 1.0f - 0.05f * static_cast<float>(i);
  w->colourValue = 0x00808080;
  w->farDistance = 3000.0f;
  w->nearDistance = 750.0f;

  // Textures: road, grass, kerb, the flag.
  w->textures.Free();
  w->textures.count = 4;
  w->textures.records = new TrackTexture[4];
  SetTexture(&w->textures.records[0], "road", "hv_road", {92, 92, 96, 0}, 0, {230, 230, 230, 0});
  SetTexture(&w->textures.records[1], "grass", "hv_grass", {60, 120, 40, 0}, 4, {220, 240, 220, 0});
  SetTexture(&w->textures.records[2], "kerb", "hv_kerb", {200, 80, 80, 0}, 1, {250, 250, 250, 0});
  SetTexture(&w->textures.records[3], "flag", "hv_flag", {40, 60, 200, 0}, 0, {255, 255, 255, 0});
  w->textures.records[0].patternValue = 16;

  // The light scheme.
  w->schemeCount = 1;
  w->schemes = new LightScheme[1]();
  LightScheme& day = w->schemes[0];
  std::snprintf(day.name, sizeof day.name, "Day");
  std::snprintf(day.skyName, sizeof day.skyName, "hv_sky");
  std::snprintf(day.sunEnvName, sizeof day.sunEnvName, "sunenv");
  day.skyColour = {150, 180, 220, 0};
  day.colour2 = {255, 240, 210, 0};
  day.ambientColour = {110, 110, 120, 0};
  day.ambientLevel = 0.8f;
  day.skyLevel = 1.0f;
  day.viewValue = 1.0f;
  day.sunHeading = 0.9f;
  day.sunElevation = 0.7f;
  day.fogStart = 2.0f;
  day.fogEnd = 4000.0f;
  day.fogFlags = 5;
  day.fogColour = day.skyColour;
  ApplyFogCorrection(&day, "HV");

  // The model table: tyre stack, lamp housing (3D objects), cone (profile).
  w->duplicatorCount = 3;
  w->duplicators = new Duplicator[3];
  w->duplicators[0].object = new Object3D;
  MakeBox(w->duplicators[0].object, "tyres", 0.6, 0.6, 0.5, {30, 30, 30, 0});
  w->duplicators[0].flags = 2;
  w->duplicators[1].object = new Object3D;
  MakeBox(w->duplicators[1].object, "lamp", 0.3, 0.2, 0.3, {20, 20, 20, 0});
  MakeLampColours(w->duplicators[1].object);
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
  cone.pot->edges[0].from = 0, cone.pot->edges[0].to = 1, cone.pot->edges[0].texture = 2, cone.pot->edges[0].solid = 1;
  cone.pot->edges[1].from = 1, cone.pot->edges[1].to = 2, cone.pot->edges[1].texture = 2, cone.pot->edges[1].solid = 1;

  // Cameras at the four bends, outside the track: objects 0..3.
  const double hx = STRAIGHT_X / 2.0, hy = STRAIGHT_Y / 2.0;
  const double camX[4] = {hx + 45, hx + 45, -hx - 45, -hx - 45};
  const double camY[4] = {-hy - 45, hy + 45, hy + 45, -hy - 45};
  for (int i = 0; i < 4; ++i) {
    FixedVec p = {Fix(camX[i]), Fix(camY[i]), 0};
    CameraObject* c = Place(w, new CameraObject(&p));
    c->height = 24.0f;  // metres: 8 m above the highest point of the lap
    c->fov = 0.8f;
    if (i % 2) {
      c->flags = CAM_ZOOM_BY_DISTANCE;
      c->farDistance = 120.0f;
      c->nearFov = 1.2f;
      c->nearDistance = 15.0f;
    }
  }

  // Cross-sections and the surfaces between them.
  const int sections = static_cast<int>(std::lround(L / SECTION_SPACING));
  const int firstSection = w->objectCount;
  for (int i = 0; i < sections; ++i) {
    LinePoint lp = At(L * i / sections);
    FixedVec p = {Fix(lp.x), Fix(lp.y), 0};
    ChainObject* c = Place(w, new ChainObject(&p));
    c->heading = static_cast<float>(lp.heading - PI / 2);  // the lateral axis points right of travel
    const double across[5] = {-OUTER_HALF, -ROAD_HALF, -ROAD_HALF + 0.8, ROAD_HALF, OUTER_HALF};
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
    s->edgeCount = 4;
    s->edges = new ShapeEdge[4];
    const int textures[4] = {1, 2, 0, 1};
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

  // The start grid: its front 5 m behind the line, two columns of eight.
  const double gridFront = -5.0;
  LinePoint front = At(gridFront);
  FixedVec gp = {Fix(front.x), Fix(front.y), 0};
  StartGrid* grid = Place(w, new StartGrid(&gp));
  grid->heading = static_cast<float>(front.heading - PI / 2);  // forward is (-sin, cos)
  grid->width = 6.0f;
  grid->rowSpacing = 8.0f;
  grid->stagger = 4.0f;
  // The place markers at the grid's places (the grid is straight here).
  for (int k = 0; k < 16; ++k) {
    int row = k / 2, column = k % 2;
    double lateral = (column - 0.5) * grid->width;
    double behind = row * grid->rowSpacing + column * grid->stagger;
    LinePoint lp = At(gridFront - behind);
    double h = grid->heading;
    FixedVec p = {Fix(lp.x + std::cos(h) * lateral), Fix(lp.y + std::sin(h) * lateral), 0};
    ModelObject* m = Place(w, new ModelObject(&p));
    m->heading = static_cast<float>(h);
    m->height = static_cast<float>(lp.z);
    m->flags = MF_PLACE;
    m->placeNumber = static_cast<uint8_t>(k + 1);
  }
  // Four start lamps on a post beside the line.
  for (int k = 0; k < 4; ++k) {
    FixedVec p = {Fix(2.0), Fix(-hy - BEND_RADIUS - OUTER_HALF - 1.0 + 0.7 * k), 0};
    ModelObject* m = Place(w, new ModelObject(&p));
    m->modelIndex = 1;
    m->height = static_cast<float>(At(0).z + 4.0);
    m->flags = 0x08 | MF_START_LAMP;
    m->placeNumber = static_cast<uint8_t>(k + 1);
  }
  // Tyre stacks on the outside of every bend and cones at the apexes.
  const double bendCx[4] = {hx, hx, -hx, -hx}, bendCy[4] = {-hy, hy, hy, -hy};
  for (int b = 0; b < 4; ++b)
    for (int k = 0; k < 5; ++k) {
      double a = (b * 90.0 - 90.0 + 22.5 * k) * PI / 180.0;
      double r = BEND_RADIUS + OUTER_HALF - 1.5;  // inside the outer limit, over the ground
      FixedVec p = {Fix(bendCx[b] + r * std::cos(a)), Fix(bendCy[b] + r * std::sin(a)), 0};
      ModelObject* m = Place(w, new ModelObject(&p));
      m->modelIndex = 0;
      m->heading = static_cast<float>(a);
      m->height = static_cast<float>(At(0).z);
      Light(m, 8, 0x00505050);
    }
  for (int b = 0; b < 4; ++b) {
    double a = (b * 90.0 - 45.0) * PI / 180.0;
    double r = BEND_RADIUS - ROAD_HALF - 1.0;
    FixedVec p = {Fix(bendCx[b] + r * std::cos(a)), Fix(bendCy[b] + r * std::sin(a)), 0};
    ModelObject* m = Place(w, new ModelObject(&p));
    m->modelIndex = 2;
    m->height = static_cast<float>(At(0).z);
  }
  // Trees in the infield.
  for (int k = 0; k < 6; ++k) {
    FixedVec p = {Fix(-60.0 + 24.0 * k), Fix(k % 2 ? 12.0 : -12.0), 0};
    TreeObject* t = Place(w, new TreeObject(&p));
    t->seed = 11 + 7 * k;
    t->leafTexture = k % 2;
    t->trunkHeight = 3.0f + 0.4f * static_cast<float>(k);
    t->baseHeight = 10.0f;
  }
  // A crowd line behind the top straight and a flag at the line.
  FixedVec cp = {0, Fix(hy + BEND_RADIUS + OUTER_HALF + 4.0), 0};
  CrowdObject* crowd = Place(w, new CrowdObject(&cp));
  crowd->length = 40.0f;
  crowd->startHeight = crowd->endHeight = static_cast<float>(At(L / 2).z + 0.5);
  FixedVec fp = {Fix(-2.0), Fix(-hy - BEND_RADIUS - OUTER_HALF - 2.0), 0};
  ClothFlag* flag = Place(w, new ClothFlag(&fp));
  flag->texture = 3;
  flag->topHeight = static_cast<float>(At(0).z + 5.0);

  // Camera areas: four triangles between the middle and the edges of a box
  // around the track, each seen by the camera of its side.
  const double bx = hx + 80, by = hy + 80;
  const int32_t pts[5][2] = {{0, 0}, {Fix(bx), Fix(-by)}, {Fix(bx), Fix(by)}, {Fix(-bx), Fix(by)}, {Fix(-bx), Fix(-by)}};
  w->areaPointCount = 5;
  for (int i = 0; i < 5; ++i) w->areaPoints[i][0] = pts[i][0], w->areaPoints[i][1] = pts[i][1];
  w->areaTriangleCount = 4;
  for (int i = 0; i < 4; ++i) {
    w->areaTriangles[i].points[0] = 0;
    w->areaTriangles[i].points[1] = 1 + i;
    w->areaTriangles[i].points[2] = 1 + (i + 1) % 4;
    w->areaTriangles[i].camera = i;
    w->areaTriangles[i].minHeight = -10.0f;
  }
  w->lamps[3].lit = {40, 255, 60, LAMP_PRESENT};
  w->lightDelayMs = 3000;
  w->lightIntervalMs = 1000;
  w->crowdDensity = 0.6f;

  // The configuration and its path.
  w->configCount = 1;
  w->configs = new TrackConfig[1];
  TrackConfig& cfg = w->configs[0];
  std::snprintf(cfg.name, sizeof cfg.name, "Circuit");
  TrackPath& path = cfg.path;
  path.flags = PATH_CLOSED | PATH_DRIVING | PATH_REVERSIBLE;
  const int nodes = static_cast<int>(std::lround(L / NODE_SPACING));
  path.nodeCount = nodes;
  path.nodes = new PathNode[nodes];
  for (int i = 0; i < nodes; ++i) {
    double s = L * i / nodes;
    LinePoint lp = At(s);
    PathNode& n = path.nodes[i];
    n.value = i;
    n.centre = {Fix(lp.x), Fix(lp.y), Fix(lp.z)};
    double len = std::sqrt(1.0 + lp.slope * lp.slope);
    n.direction[0] = static_cast<float>(std::cos(lp.heading) / len);
    n.direction[1] = static_cast<float>(std::sin(lp.heading) / len);
    n.direction[2] = static_cast<float>(lp.slope / len);
    n.outerLow = -OUTER_HALF;
    n.outerHigh = OUTER_HALF;
    n.roadLow = -ROAD_HALF;
    n.roadHigh = ROAD_HALF;
    // The camera of the quarter of the lap the node lies in.
    n.camera = static_cast<int32_t>((s + STRAIGHT_X / 2) / (L / 4)) % 4;
  }
  // Every object but the flag starts visible in plane 0 (the in-car
  // views); the first node shows the flag there again.
  const int listed = w->objectCount - 1;
  path.visibilityBase[0].entries = new ObjectIdEntry[listed];
  path.visibilityBase[0].count = listed;
  for (int k = 0; k < listed; ++k) path.visibilityBase[0].entries[k] = {static_cast<int16_t>(k), 255, 0};
  path.nodes[0].visibilityChanges[0].entries = new ObjectIdEntry[1];
  path.nodes[0].visibilityChanges[0].count = 1;
  path.nodes[0].visibilityChanges[0].entries[0] = {static_cast<int16_t>(w->objectCount - 1), 255, 0};
  // One 16 x 16 light map per scheme: a soft gradient of second colours,
  // and light cells (bytes: direction towards the light x 127 + 127, the
  // shade x 25.5, the sky colour) with the sun where the day scheme has it
  // (heading 0.9, elevation 0.7) and
  // one stretch of the lap in shadow. A shade of 0 is full sun (the car
  // casts its shadow away from the sun); 1 and more is shade (only the soft
  // shadow straight below).
  path.lightMapCount = w->schemeCount;
  path.lightMaps = new PathLightMap[w->schemeCount];
  for (int s = 0; s < w->schemeCount; ++s) {
    PathLightMap& m = path.lightMaps[s];
    m.width = m.height = 16;
    m.texels = new uint32_t[256];
    m.extra = new uint64_t[256];
    for (int i = 0; i < 256; ++i) {
      uint32_t v = 96u + static_cast<uint32_t>((i % 16) * 4 + (i / 16) * 2);
      m.texels[i] = v | (v << 8) | (v << 16);
      const int row = i / 16;
      const uint64_t shade = row == 5 || row == 6 ? 26 : 0;
      const uint64_t cell[8] = {127 - 76, 127 + 61, 127 + 81, shade, 150, 170, 200, 0};
      m.extra[i] = 0;
      for (int b = 0; b < 8; ++b) m.extra[i] |= cell[b] << (8 * b);
    }
  }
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

bool WriteSampleTrack(const std::string& root) {
  if (!MakeSampleFolder(root, "data/wld")) return false;
  World w;
  BuildWorld(&w);
  std::string wld = root + "/data/wld/HV1.wld";
  std::string lgh = root + "/data/wld/HV.lgh";
  if (!WriteWorldFile(&w, wld.c_str(), lgh.c_str())) return false;
  return WriteSampleFile(root, "data/pic/hv_road.raw", Picture({92, 92, 96, 0}, 0)) &&
         WriteSampleFile(root, "data/pic/hv_grass.raw", Picture({60, 120, 40, 0}, 0)) &&
         WriteSampleFile(root, "data/pic/hv_kerb.raw", Picture({200, 40, 40, 0}, 1)) &&
         WriteSampleFile(root, "data/pic/hv_flag.raw", Picture({40, 60, 200, 0}, 1)) &&
         WriteSampleFile(root, "data/pic/hv_sky.raw", Picture({150, 180, 220, 0}, 0)) &&
         WriteSampleFile(root, "data/pic/hv_sky_E.raw", Picture({170, 190, 215, 0}, 0));
}

SampleDataWriter sampleTrack("wld/hv1", WriteSampleTrack);

}  // namespace
