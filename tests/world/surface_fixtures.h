// Small worlds of cross-sections and surfaces built in memory for the
// surface, contact and grid tests: the world owns the objects and is made
// current for the fixture's life.
#pragma once
#include <initializer_list>

#include "base/fixed_math.h"
#include "world/chain_object_record.h"
#include "world/surface_object_record.h"
#include "world/world.h"

namespace surface_fixtures {

constexpr int32_t M = 65536;  // one metre in 16.16

struct SectionPointDef {
  float across, height;  // metres
  int32_t id;
};

// A cross-section at (x, y) metres with its lateral axis along the heading.
inline ChainObject* AddSection(World* w, float x, float y, float heading, std::initializer_list<SectionPointDef> points) {
  FixedVec p = {static_cast<Fixed>(x * M), static_cast<Fixed>(y * M), 0};
  ChainObject* c = new ChainObject(&p);
  c->heading = heading;
  c->pointCount = static_cast<int32_t>(points.size());
  c->points = new SectionPoint[points.size()];
  c->worldPoints = new FixedVec[points.size()]();
  int i = 0;
  for (const SectionPointDef& s : points) {
    c->points[i].across = static_cast<Fixed>(s.across * M);
    c->points[i].height = static_cast<Fixed>(s.height * M);
    c->points[i].id = s.id;
    ++i;
  }
  w->objects[w->objectCount++] = c;
  return c;
}

struct SurfaceEdgeDef {
  int from, to, texture, solid;
};

// A surface from the front of section a to the back of section b, one
// curve per point (curve k from point k to point k seen from b's back),
// with the edges given.
inline SurfaceObject* AddSurface(World* w, int a, int b, int curves, std::initializer_list<SurfaceEdgeDef> edges,
                                 uint16_t curveKind = 1) {
  SurfaceObject* s = new SurfaceObject();
  s->flags = SF_GROUND;
  s->sides[0] = 1;
  s->sectionIndex[0] = a;
  s->sides[1] = 0;
  s->sectionIndex[1] = b;
  s->curveCount = curves;
  s->curves = new SurfaceCurve[curves];
  for (int k = 0; k < curves; ++k) {
    s->curves[k].from = k;
    s->curves[k].to = curves - 1 - k;
    s->curves[k].kind = curveKind;
  }
  s->edgeCount = static_cast<int32_t>(edges.size());
  s->edges = new ShapeEdge[edges.size()];
  int i = 0;
  for (const SurfaceEdgeDef& e : edges) {
    s->edges[i].from = e.from;
    s->edges[i].to = e.to;
    s->edges[i].texture = static_cast<int16_t>(e.texture);
    s->edges[i].solid = static_cast<int16_t>(e.solid);
    ++i;
  }
  s->checkRouteMask = 0xFFFF;
  s->checkDirectionMask = 3;
  for (int k = 0; k < 2; ++k) s->sections[k] = static_cast<ChainObject*>(w->objects[s->sectionIndex[k]]);
  w->objects[w->objectCount++] = s;
  return s;
}

// Gives the world n default texture records.
inline void SetTextureCount(World* w, int n) {
  w->textures.Free();
  w->textures.count = n;
  w->textures.records = new TrackTexture[n];
}

// A current world with a straight 10 m surface running north (+y) from
// y = 0 to y = 10, 10 m wide from x = -5 to x = 5 at height 0: sections 0
// and 1 with points -5 (id 1), 0, 5 (id 2), surface 2 with curves 0..2 and
// solid edges 0-1 (texture 0) and 1-2 (texture 1). The grid covers it.
struct StraightRoad {
  World world;
  SurfaceObject* surface;
  explicit StraightRoad(float height1 = 0.0f) {
    BuildTrigTables();
    CurrentWorld = &world;
    SetTextureCount(&world, 3);
    AddSection(&world, 0, 0, 0.0f, {{-5, 0, 1}, {0, 0, 0}, {5, 0, 2}});
    AddSection(&world, 0, 10, 0.0f, {{-5, height1, 1}, {0, height1, 0}, {5, height1, 2}});
    surface = AddSurface(&world, 0, 1, 3, {{0, 1, 0, 1}, {1, 2, 1, 1}});
    surface->curves[0].kind = surface->curves[2].kind = 2;  // the road's edges
    Build();
  }
  void Build() {
    world.CountCheckpoints();
    world.ComputeObjectBounds(1);
    world.FindStartObjects();
    world.BuildMapSquares();
  }
  ~StraightRoad() {
    if (CurrentWorld == &world) CurrentWorld = nullptr;
  }
};

}  // namespace surface_fixtures
