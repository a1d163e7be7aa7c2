// The world grid: its box, the map-square range, the object lists, the
// body lists and their node pool, the start objects and places, the camera
// areas, and the ground queries over the squares.
#include <gtest/gtest.h>

#include <vector>

#include "ui/message_list.h"
#include "gfx/object3d.h"
#include "world/ground_queries.h"
#include "race/layout_start.h"
#include "race/player_cars.h"
#include "surface_fixtures.h"
#include "vehicle/car.h"
#include "vehicle/physics_body.h"
#include "world/layout_checkpoints.h"
#include "world/model_object_record.h"
#include "world/start_grid_object_record.h"
#include "world_fixtures.h"

using namespace surface_fixtures;

namespace {

PhysicsHull Cube(float h) {
  PhysicsHull hull{};
  hull.pointCount = 8;
  for (int i = 0; i < 8; ++i) hull.points[i] = FloatVec{(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
  const int32_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  hull.triangleCount = 12;
  for (int t = 0; t < 12; ++t)
    for (int c = 0; c < 3; ++c) hull.triangles[t][c] = faces[t][c];
  return hull;
}

ModelObject* AddModel(World* w, float x, float y, uint32_t flags = 0x08, int place = 0) {
  FixedVec p = {static_cast<Fixed>(x * M), static_cast<Fixed>(y * M), 0};
  ModelObject* m = new ModelObject(&p);
  m->flags = flags;
  m->placeNumber = static_cast<uint8_t>(place);
  w->objects[w->objectCount++] = m;
  return m;
}

// A grid of 16 cells of 10 m from (0, 0).
void SetGrid(World* w) {
  w->gridMinX = w->gridMinY = 0;
  w->cellWidth = w->cellHeight = 10 * M;
  w->gridMaxX = w->gridMaxY = 160 * M;
}

int Entries(const World& w, const ModelObject* o) {
  int n = 0;
  for (const auto& row : w.bodyHeads)
    for (const BodyNode* head : row)
      for (const BodyNode* node = head; node; node = node->next) n += node->body == o;
  return n;
}

}  // namespace

TEST(WorldGrid, MapSquareRangeTruncatesTowardZeroAndClamps) {
  World w;
  SetGrid(&w);
  struct Case {
    float x, y, r;
    int inside, x0, x1, y0, y1;
  } cases[] = {
      {55, 55, 1, 1, 5, 5, 5, 5},
      {59.5f, 50, 1, 1, 5, 6, 4, 5},
      {-5, 5, 1, 1, 0, 0, 0, 0},      // -0.6 cells truncates to column 0
      {-25, 5, 1, 0, 0, 0, 0, 0},     // wholly left of the grid
      {163, 5, 5, 1, 15, 15, 0, 1},   // reaches past the grid: clamped to column 15
      {166, 5, 5, 0, 0, 0, 0, 0},     // starts in column 16: outside
      {80, 80, 200, 1, 0, 15, 0, 15}, // covers everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    int32_t x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    int r = w.GetMapSquareRange(&x0, &x1, &y0, &y1, static_cast<Fixed>(c.x * M), static_cast<Fixed>(c.y * M),
                                static_cast<Fixed>(c.r * M));
    ASSERT_EQ(r, c.inside);
    if (!r) continue;
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(y0, c.y0);
    EXPECT_EQ(y1, c.y1);
  }
}

TEST(WorldGrid, BoxStartsAtTheOriginAndSmallTracksGetTenMetreCells) {
  World w;
  BuildTrigTables();
  CurrentWorld = &w;
  SetTextureCount(&w, 2);
  // A 10 m road far from the origin, from (1000, 2000) to (1010, 2010).
  AddSection(&w, 1005, 2000, 0.0f, {{-5, 0, 1}, {5, 0, 2}});
  AddSection(&w, 1005, 2010, 0.0f, {{-5, 0, 1}, {5, 0, 2}});
  SurfaceObject* s = AddSurface(&w, 0, 1, 2, {{0, 1, 0, 1}});
  s->curves[0].kind = s->curves[1].kind = 2;
  w.ComputeObjectBounds(1);
  w.FindStartObjects();
  EXPECT_EQ(w.gridMinX, 0);
  EXPECT_EQ(w.gridMinY, 0);
  EXPECT_NEAR(w.cellWidth, 1010 * M / 16, 16);
  EXPECT_NEAR(w.gridMaxY, 2010 * M, 16);
  EXPECT_NEAR(w.extent, 2010 * M, 16);
  // Near the origin the box is small: 10 m cells, 160 m of grid.
  SurfaceObject* near = s;
  for (ChainObject* c : {static_cast<ChainObject*>(w.objects[0]), static_cast<ChainObject*>(w.objects[1])})
    c->x -= 1000 * M, c->y -= 2000 * M;
  w.ComputeObjectBounds(1);
  w.FindStartObjects();
  EXPECT_EQ(w.cellWidth, 10 * M);
  EXPECT_EQ(w.cellHeight, 10 * M);
  EXPECT_EQ(w.gridMaxX, w.gridMinX + 160 * M);
  EXPECT_NEAR(near->maxY, 10 * M, 8);
  CurrentWorld = nullptr;
}

TEST(WorldGrid, TheGridBoxIsCutToTheDrivingPathWithTwentyMetresBeside) {
  World w;
  BuildTrigTables();
  CurrentWorld = &w;
  SetTextureCount(&w, 1);
  // Ground from -500 to 500 m in x, 0 to 10 m in y.
  AddSection(&w, 0, 0, 0.0f, {{-500, 0, 1}, {500, 0, 2}});
  AddSection(&w, 0, 10, 0.0f, {{-500, 0, 1}, {500, 0, 2}});
  SurfaceObject* s = AddSurface(&w, 0, 1, 2, {{0, 1, 0, 1}});
  s->curves[0].kind = s->curves[1].kind = 2;
  // A path of two nodes along +y at x = 0, outer limits 5 m each side.
  w.configCount = 1;
  w.configs = new TrackConfig[1];
  TrackPath& p = w.configs[0].path;
  p.nodeCount = 2;
  p.nodes = new PathNode[2];
  for (int n = 0; n < 2; ++n) {
    p.nodes[n].centre = {0, n * 10 * M, 0};
    p.nodes[n].direction[1] = 1.0f;
    p.nodes[n].outerLow = -5.0f;
    p.nodes[n].outerHigh = 5.0f;
  }
  w.config = 1;
  w.ComputeObjectBounds(1);
  w.FindStartObjects();
  // The lateral axis (direction y, - direction x) is +x: the path box runs
  // from -25 to 25 m.
  EXPECT_EQ(w.gridMinX, -25 * M);
  EXPECT_EQ(w.gridMinY, 0);
  EXPECT_EQ(w.cellWidth, 10 * M);
  EXPECT_EQ(w.currentPath, &p);
  CurrentWorld = nullptr;
}

TEST(WorldGrid, SquaresListTheGroundObjectsOfTheConfigurationThatOverlapThem) {
  StraightRoad road;  // x -5..5, y 0..10; the grid starts at (-5, 0) in 10 m cells
  World& w = road.world;
  EXPECT_EQ(w.gridMinX, -5 * M);
  EXPECT_EQ(w.cells[0][0].objectCount, 1);
  EXPECT_EQ(w.squareObjects[w.cells[0][0].firstEntry], road.surface);
  // The edges of a cell count: the surface's top at y = 10 touches row 1.
  EXPECT_EQ(w.cells[1][0].objectCount, 1);
  EXPECT_EQ(w.cells[2][0].objectCount, 0);
  EXPECT_EQ(w.cells[0][2].objectCount, 0);
  // Not ground, or not in the selected configuration: not listed.
  road.surface->routeMask = 0x0001;
  w.BuildMapSquares();
  EXPECT_EQ(w.cells[0][0].objectCount, 0);
  road.surface->routeMask = 0xFFFF;
  road.surface->flags = 0;
  w.BuildMapSquares();
  EXPECT_EQ(w.cells[0][0].objectCount, 0);
  EXPECT_EQ(w.squareObjects, nullptr);
}

TEST(WorldGrid, CheckpointsCountInTheirConfigurationOnly) {
  StraightRoad road;
  road.surface->checkpoint = 4;
  road.surface->checkRouteMask = 0x0004;  // configuration 2
  road.world.CountCheckpoints();
  EXPECT_EQ(road.world.checkpointCount, 0);
  road.world.config = 2;
  road.world.CountCheckpoints();
  EXPECT_EQ(road.world.checkpointCount, 4);
}

TEST(WorldGrid, GroundQueriesAnswerOverTheSquaresOnly) {
  StraightRoad road(2.0f);
  EXPECT_EQ(GetGroundHeight(0, 0, 0, 0), 0);              // on the surface's bounds, not strictly inside them
  EXPECT_NEAR(GetGroundHeight(M, 5 * M, 0, 0), M, 64);    // the middle of the rise
  EXPECT_NEAR(GetGroundHeight(M, 5 * M, M, 1), M, 64);    // from 2 m above
  EXPECT_EQ(GetGroundHeight(M, 5 * M, 5 * M, 1), 0);      // the road is more than 2 m below
  EXPECT_EQ(GetGroundHeight(-6 * M, 5 * M, 0, 0), 0);     // left of the grid
  EXPECT_EQ(GetGroundHeight(M, 500 * M, 0, 0), 0);        // beyond it
  FixedVec point = {M, 5 * M, 0}, down = {0, 0, -50 * M};
  ContactHit hit{};
  hit.depth = 12345;  // the query starts from depth 0
  EXPECT_EQ(IntersectWorldObjects(&point, &down, &hit), 1);
  CurrentWorld = nullptr;
  EXPECT_EQ(IntersectWorldObjects(&point, &down, &hit), 0);
  EXPECT_EQ(GetGroundHeight(M, 5 * M, 0, 0), 0);
}

TEST(WorldGrid, BodiesOutsideTheGridAreNotListedAndTheNodePoolIsSizedForTheirCircles) {
  World w;
  SetGrid(&w);
  CurrentWorld = &w;
  PhysicsHull hull = Cube(0.5f);
  ModelObject in, out;
  for (ModelObject* m : {&in, &out}) m->hull = &hull;
  in.placedPosition = {20 * M, 20 * M, M};    // on the corner of four cells
  out.placedPosition = {-50 * M, 20 * M, M};  // left of the grid
  ASSERT_EQ(in.CreateBody(), 1);
  ASSERT_EQ(out.CreateBody(), 1);
  ModelObject* list[2] = {&in, &out};
  EXPECT_EQ(w.ListBodies(list, 2), 1);
  EXPECT_EQ(w.bodyCount, 1);
  EXPECT_EQ(w.bodies[0], &in);
  EXPECT_EQ(w.bodyNodeCount, 4);  // diameter 1.7 m in 10 m cells: (0 + 2) x (0 + 2)
  EXPECT_EQ(Entries(w, &in), 4);
  EXPECT_EQ(Entries(w, &out), 0);
  // Added twice, it is still listed once per cell.
  w.AddBodyToMapSquares(&in);
  EXPECT_EQ(Entries(w, &in), 4);
  w.RemoveBodyFromMapSquares(&in);
  EXPECT_EQ(Entries(w, &in), 0);
  for (int k = 0; k < w.bodyNodeCount; ++k) EXPECT_EQ(w.bodyNodes[k].body, nullptr);
  w.AddBodyToMapSquares(&in);
  EXPECT_EQ(Entries(w, &in), 4);
  CurrentWorld = nullptr;
}

TEST(WorldGrid, ABodyThatFindsNoFreeNodeIsSkippedWithAMessage) {
  World w;
  SetGrid(&w);
  CurrentWorld = &w;
  PhysicsHull hull = Cube(0.5f);
  ModelObject a, b;
  for (ModelObject* m : {&a, &b}) m->hull = &hull;
  a.placedPosition = {20 * M, 20 * M, M};  // four cells
  b.placedPosition = {55 * M, 55 * M, M};  // one cell
  ASSERT_EQ(a.CreateBody(), 1);
  ASSERT_EQ(b.CreateBody(), 1);
  ModelObject* list[1] = {&b};
  ASSERT_EQ(w.ListBodies(list, 1), 1);  // a pool of 4 nodes, one in use
  ClearMessages();
  // Body a was never counted: it takes the three nodes left and misses one.
  w.AddBodyToMapSquares(&a);
  EXPECT_EQ(Entries(w, &a), 3);
  EXPECT_EQ(Entries(w, &b), 1);
  EXPECT_EQ(world_fixtures::LastMessageLine(), "Too many bodies in map squares");
  // Freeing makes room again.
  w.RemoveBodyFromMapSquares(&b);
  w.RemoveBodyFromMapSquares(&a);
  w.AddBodyToMapSquares(&a);
  EXPECT_EQ(Entries(w, &a), 4);
  CurrentWorld = nullptr;
}

TEST(WorldGrid, StartObjectsAreClassifiedAndTheLaterOfTwoPlacesWins) {
  World w;
  CurrentWorld = &w;
  ModelObject* first = AddModel(&w, 1, 1, MF_PLACE, 2);
  ModelObject* second = AddModel(&w, 2, 2, MF_PLACE, 2);
  ModelObject* pit = AddModel(&w, 3, 3, MF_PLACE | MF_PIT, 1);
  AddModel(&w, 4, 4, MF_PLACE, 17);  // no such place
  ModelObject* lamp = AddModel(&w, 5, 5, MF_START_LAMP);
  lamp->modelIndex = 0;
  AddModel(&w, 6, 6, MF_START_LAMP);  // without a model entry
  ModelObject* reversedOnly = AddModel(&w, 7, 7, MF_PLACE, 3);
  reversedOnly->directionMask = 2;
  w.ComputeObjectBounds(1);
  w.FindStartObjects();
  EXPECT_EQ(w.startCount, 2);
  EXPECT_EQ(w.startPlaces[1], second);
  EXPECT_NE(w.startPlaces[1], first);
  EXPECT_EQ(w.startPlaces[2], nullptr);
  EXPECT_EQ(w.pitCount, 1);
  EXPECT_EQ(w.pitPlaces[0], pit);
  EXPECT_EQ(w.lampObjectCount, 1);
  EXPECT_EQ(w.GetStartPositionCount(), 2);
  CurrentWorld = nullptr;
}

TEST(WorldGrid, ASecondStartGridIsIgnoredWithAMessage) {
  World w;
  CurrentWorld = &w;
  FixedVec p = {0, 0, 0};
  StartGrid* a = new StartGrid(&p);
  StartGrid* b = new StartGrid(&p);
  w.objects[w.objectCount++] = a;
  w.objects[w.objectCount++] = b;
  ClearMessages();
  w.FindStartObjects();
  EXPECT_EQ(w.startGrid, a);
  EXPECT_EQ(world_fixtures::LastMessageLine(), "More than one StartGrid");
  // rows x columns, capped at 16.
  a->rows = 10;
  EXPECT_EQ(w.GetStartPositionCount(), 16);
  CurrentWorld = nullptr;
}

TEST(WorldGrid, StartPositionsFromTheGridThePlacesOrTheLayout) {
  World w;
  CurrentWorld = &w;
  ModelObject* place = AddModel(&w, 30, 40, MF_PLACE, 1);
  place->heading = 0.25f;
  ModelObject* pit = AddModel(&w, -30, 40, MF_PLACE | MF_PIT, 2);
  pit->heading = 1.5f;
  w.FindStartObjects();
  FixedVec p, grid;
  float h;
  ClearMessages();
  w.GetStartPosition(&p, &h, 0, 0, 0, nullptr);
  EXPECT_EQ(p.x, 30 * M);
  EXPECT_EQ(p.y, 40 * M);
  EXPECT_FLOAT_EQ(h, 0.25f);
  // Place 2 exists nowhere: quietly, or with the message.
  w.GetStartPosition(&p, &h, 1, 1, 0, nullptr);
  EXPECT_EQ(Messages.count, 0);
  w.GetStartPosition(&p, &h, 1, 0, 0, nullptr);
  EXPECT_EQ(world_fixtures::LastMessageLine(), "Error in start positions");
  EXPECT_EQ(p.x, 0);
  // With a layout start position: place 0 is the layout's start and the
  // others are the pit places; the grid position is the normal place.
  LayoutCheckpoints.autocrossStart = 1;
  LayoutStartPosition = {5 * M, 6 * M, 7 * M};
  LayoutStartHeading = 2.0f;
  w.GetStartPosition(&p, &h, 0, 0, 0, &grid);
  EXPECT_EQ(p.x, 5 * M);
  EXPECT_FLOAT_EQ(h, 2.0f);
  EXPECT_EQ(grid.x, 30 * M);
  w.GetStartPosition(&p, &h, 1, 0, 0, &grid);
  EXPECT_EQ(p.x, -30 * M);
  EXPECT_FLOAT_EQ(h, 1.5f);
  EXPECT_EQ(grid.x, -30 * M);
  // A car joining a running race starts at the layout's start too.
  AddingPlayerCar = 1;
  w.GetStartPosition(&p, &h, 1, 0, 0, nullptr);
  EXPECT_EQ(p.x, 5 * M);
  AddingPlayerCar = 0;
  LayoutCheckpoints.autocrossStart = 0;
  // A start grid takes over: two columns 10 m apart, facing +y.
  FixedVec front = {0, 100 * M, 0};
  StartGrid* g = new StartGrid(&front);
  g->columns = 2;
  g->rows = 8;
  w.objects[w.objectCount++] = g;
  w.FindStartObjects();
  w.GetStartPosition(&p, &h, 1, 0, 0, nullptr);
  EXPECT_NEAR(p.x, 5 * M, 2);
  EXPECT_NEAR(p.y, 92 * M, 2);  // the stagger of 8 m
  CurrentWorld = nullptr;
}

TEST(WorldGrid, TheHighestAreaBelowThePointChoosesTheCamera) {
  World w;
  // Area points: a square 0..100 m, split along its diagonal, and a small
  // triangle inside the first half.
  const int32_t pts[6][2] = {{0, 0}, {100 * M, 0}, {100 * M, 100 * M}, {0, 100 * M}, {0, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) w.areaPoints[i][0] = pts[i][0], w.areaPoints[i][1] = pts[i][1];
  w.areaPoints[4][0] = 60 * M, w.areaPoints[4][1] = 10 * M;
  w.areaPoints[5][0] = 90 * M, w.areaPoints[5][1] = 10 * M;
  w.areaPointCount = 6;
  // Anticlockwise seen from above, as the inside test wants.
  w.areaTriangles[0] = {{0, 1, 2}, 7, 0.0f};
  w.areaTriangles[1] = {{0, 2, 3}, 8, 0.0f};
  w.areaTriangles[2] = {{4, 5, 2}, 9, 5.0f};
  w.areaTriangleCount = 3;
  struct Case {
    float x, y, z;
    int camera;
  } cases[] = {{80, 20, 1, 7}, {20, 80, 1, 8}, {85, 15, 10, 9}, {85, 15, 4, 7}, {150, 20, 1, -1}, {80, 20, -1, -1}};
  for (const Case& c : cases) {
    FixedVec p = {static_cast<Fixed>(c.x * M), static_cast<Fixed>(c.y * M), static_cast<Fixed>(c.z * M)};
    EXPECT_EQ(w.FindCameraForPoint(&p), c.camera) << c.x << "," << c.y << "," << c.z;
  }
}

TEST(WorldGrid, TheFirstStartLampsObjectNamesTheColoursTheLampsDrive) {
  World w;
  CurrentWorld = &w;
  w.duplicatorCount = 1;
  w.duplicators = new Duplicator[1];
  Object3D* o = w.duplicators[0].object = new Object3D;
  InitObject3D(o);
  o->colours.Allocate(1, 3);
  std::snprintf(o->colours.entries[0].name, sizeof o->colours.entries[0].name, "L_RED1");
  o->colours.entries[0].colour = {90, 0, 0, 0};
  std::snprintf(o->colours.entries[1].name, sizeof o->colours.entries[1].name, "body");
  std::snprintf(o->colours.entries[2].name, sizeof o->colours.entries[2].name, "l_green");
  o->colours.entries[2].colour = {0, 70, 0, 0};
  for (int k = 0; k < 2; ++k) AddModel(&w, 1.0f * k, 0, MF_START_LAMP)->modelIndex = 0;
  w.FindStartObjects();
  EXPECT_EQ(w.lampObjectCount, 2);
  EXPECT_EQ(w.lamps[0].target, &o->colours.entries[0].colour);
  EXPECT_EQ(w.lamps[0].unlit.r, 90);
  EXPECT_EQ(w.lamps[3].target, &o->colours.entries[2].colour);
  EXPECT_EQ(w.lamps[3].unlit.g, 70);
  // The second and third lamps show what the first shows.
  EXPECT_EQ(w.lamps[1].unlit.r, 90);
  EXPECT_EQ(w.lamps[2].lit.r, w.lamps[0].lit.r);
  EXPECT_EQ(w.lamps[1].target, nullptr);
  CurrentWorld = nullptr;
}

TEST(WorldGrid, APitPlaceTurnsACarThirtyDegreesOffThePathTowardItsSide) {
  World w;
  CurrentWorld = &w;
  // Four nodes 10 m apart with outer limits 5 m each side: a follower finds
  // a place in the stretches of nodes 0 to 2 only.
  TrackPath path;
  path.nodeCount = 4;
  path.nodes = new PathNode[4];
  for (int n = 0; n < 4; ++n) {
    path.nodes[n].centre = {0, n * 10 * M, 0};
    path.nodes[n].direction[1] = 1.0f;  // along +y; the lateral axis is +x
    path.nodes[n].outerLow = -5.0f;
    path.nodes[n].outerHigh = 5.0f;
  }
  w.drivingPath = &path;
  ModelObject* right = AddModel(&w, 3, 10, MF_PLACE | MF_PIT, 1);
  ModelObject* left = AddModel(&w, -3, 20, MF_PLACE | MF_PIT, 2);
  right->heading = left->heading = 2.5f;
  AddModel(&w, 0, 0, MF_PLACE, 3);
  w.FindStartObjects();
  w.drivingPath = &path;  // no configuration: set again after the search
  w.currentPath = &path;  // the path the followers find their places on
  const float sixth = 3.14159265f / 6;
  struct Case {
    int k;
    bool withCar;
    float heading;
    Fixed x;
  } cases[] = {{0, true, sixth, 3 * M}, {1, true, -sixth, -3 * M}, {0, false, 2.5f, 3 * M}, {2, true, 0.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    Car car;
    FixedVec p;
    float h;
    w.GetPitPosition(&p, &h, c.k, c.withCar ? &car : nullptr);
    EXPECT_EQ(p.x, c.x);
    EXPECT_NEAR(h, c.heading, 1e-5f);
    if (c.withCar) {
      EXPECT_EQ(car.follower.path, &path);
      EXPECT_GE(car.follower.node, 0);
    }
  }
  CurrentWorld = nullptr;
}
