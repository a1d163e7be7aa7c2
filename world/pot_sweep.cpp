// Sweeping a pot's profile about the vertical axis through the mesh
// builder: ring 0 at angle 0, then n - 1 further rings each 2 pi / n on,
// and the closing ring back onto the first.
#include <cstddef>
#include <vector>

#include "base/sim_math.h"
#include "gfx/mesh_builder.h"
#include "gfx/mesh_object.h"
#include "world/pot.h"
#include "world/pot_placement.h"
#include "gfx/shape_point.h"
#include "world/surface_object_record.h"

namespace {

constexpr float TWO_PI = 6.28318531f;

// Metres to 16.16 fixed point, rounded: 0.5 becomes 32768.
Fixed ToFixed(float metres) { return SimRound(metres * 65536.0f); }

// The profile point swept by the angle, in the pot's space.
FixedVec RingPoint(const Point2D& p, float sine, float cosine) {
  // The point (2, 0.5) lies at (0, 2, 0.5) for angle 0 and at (-2, 0, 0.5) after a quarter turn.
  return FixedVec{ToFixed(-p.x * sine), ToFixed(p.x * cosine), ToFixed(p.y)};
}

// Working buffers of one sweep. The edges stay the same throughout, while positions and normals
// are refilled for each computed ring.
struct Sweep {
  std::vector<ShapePoint> edges;
  std::vector<FixedVec> positions;
  std::vector<FixedVec> normals;
};

// False when the pot cannot go through the builder.
bool PrepareSweep(const Pot& pot, int ringCount, Sweep* s) {
  // The checks run before the shared builder is touched, so a refused pot starts no sweep.
  if (ringCount < 1 || pot.edgeCount > BUILDER_MAX_EDGES || pot.count > BUILDER_MAX_VERTICES) return false;
  s->edges.resize(static_cast<size_t>(pot.edgeCount));
  for (int e = 0; e < pot.edgeCount; ++e) {
    const ShapeEdge& in = pot.edges[e];
    if (in.from < 0 || in.from >= pot.count || in.to < 0 || in.to >= pot.count) return false;
    s->edges[e] = ShapePoint{in.from, in.to, in.texture, in.solid, in.mapValue, in.extra};
  }
  // Never empty, so data() is not null: RunSweep passes null pointers to mean the closing ring.
  s->positions.resize(static_cast<size_t>(pot.count > 0 ? pot.count : 1));
  s->normals.resize(static_cast<size_t>(2 * pot.edgeCount + 2));
  return true;
}

// One ring's positions through the transform.
void PlaceRing(const Pot& pot, const FixedTransform& t, float sine, float cosine, Sweep* s) {
  for (int i = 0; i < pot.count; ++i) {
    const FixedVec p = RingPoint(pot.points[i], sine, cosine);
    ApplyTransform(&t, &p, &s->positions[static_cast<size_t>(i)]);
  }
}

// Starts from 0, so an empty profile or one with only negative x gives 0.
float LargestX(const Pot& pot) {
  float m = 0.0f;
  for (int i = 0; i < pot.count; ++i)
    if (pot.points[i].x > m) m = pot.points[i].x;
  return m;
}

// The whole sweep into the shared builder.
void RunSweep(const Pot& pot, const FixedTransform& t, int mode, const BuilderLight* lights, const PotPlacement& place,
              int spareWord, int loadByName, Sweep* s) {
  const int n = place.ringCount;
  // Ring 0 has sine 0 and cosine 1 and goes in with Begin, so its positions and normals must be
  // ready before that call.
  PlaceRing(pot, t, 0.0f, 1.0f, s);
  pot.EdgeNormals(s->normals.data(), &t.matrix, 0.0f, 1.0f);
  SharedMeshBuilder.Begin(mode, lights, pot.edgeCount, s->edges.data(), pot.count, s->positions.data(),
                          s->normals.data(), n, place.textured, place.ringsPerStep, spareWord,
                          LargestX(pot) / static_cast<float>(n), 1.0f, loadByName);
  // AddRing is called n times. With n = 4 the computed rings lie at about 1.571, 3.142 and 4.712,
  // and the fourth call closes the sweep; with n = 1 there is only the closing call.
  float angle = 0.0f;
  for (int i = 1; i <= n; ++i) {
    angle += TWO_PI / static_cast<float>(n);
    if (i == n) {
      // The last ring is not computed at a full turn, where the rounding gathered in angle could
      // leave it slightly off ring 0.
      SharedMeshBuilder.AddRing(nullptr, nullptr);
      break;
    }
    const float sine = SimSin(angle), cosine = SimCos(angle);
    PlaceRing(pot, t, sine, cosine, s);
    pot.EdgeNormals(s->normals.data(), &t.matrix, sine, cosine);
    SharedMeshBuilder.AddRing(s->positions.data(), s->normals.data());
  }
}

}  // namespace

// The normal is the edge's direction turned a quarter in the profile plane, then swept by the
// angle. At angle 0 an edge going straight up 1 m gives (0, -1, 0), towards the axis, and one
// going straight down gives (0, 1, 0), away from it, so the order of from and to decides the side
// that faces out.
void Pot::EdgeNormals(FixedVec* normals, const FixedMatrix* matrix, float sine, float cosine) const {
  for (int e = 0; e < edgeCount; ++e) {
    FixedVec n{0, 0, 0};
    const int from = edges[e].from, to = edges[e].to;
    // An edge with a point outside the profile keeps a zero normal, so the output still holds two
    // entries for it.
    if (from >= 0 && from < count && to >= 0 && to < count) {
      const Fixed dx = ToFixed(points[to].x - points[from].x);
      const Fixed dy = ToFixed(points[to].y - points[from].y);
      const FixedVec ring{SimRound(static_cast<float>(dy) * sine), SimRound(static_cast<float>(-dy) * cosine), dx};
      MulMatrixVec(matrix, &ring, &n);
      // Takes out both the edge's length and any scale in the matrix.
      NormaliseVec(&n);
    }
    normals[2 * e] = n;
    normals[2 * e + 1] = n;
  }
}

int Pot::BuildPlaced(const FixedTransform* placement, int mode, const PotPlacement* place,
                     const ObjectLightData* light, MeshPiece** piece, int spareWord) {
  Sweep s;
  if (!place || !PrepareSweep(*this, place->ringCount, &s)) return -1;
  RunSweep(*this, *placement, mode, light ? light->entries : nullptr, *place, spareWord, 0, &s);
  // Returning here skips Finish, so *piece is not written in a non-zero mode.
  if (mode != 0) return mode;
  SharedMeshBuilder.Finish(piece, light ? light->splits : nullptr, light ? light->splitCount : 0,
                           light ? light->extraVertexRoom : 0);
  return 0;
}

int Pot::BuildMesh(MeshObject* mesh, const PotPlacement* place, float scale) {
  Sweep s;
  // What an earlier build left in the node is released first, so building
  // into the same node again loses nothing.
  DestroyMeshTree(mesh);
  mesh->Reset();
  // The mesh is emptied before this test, so a refusal leaves it empty and not with its old
  // content.
  if (!place || !PrepareSweep(*this, place->ringCount, &s)) return 0;
  FixedTransform t{};
  // The scale sits in the matrix and the translation stays zero, so the sweep scales the positions
  // about the pot's origin.
  ScaledIdentity(&t.matrix, ToFixed(scale));
  RunSweep(*this, t, 0, nullptr, *place, 0, 1, &s);
  SharedMeshBuilder.Export(mesh);
  mesh->ComputeRadius();
  return 1;
}
