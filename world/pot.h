// Pot: a model made by revolving a 2D profile about the vertical axis, kind
// 1 of the world's model table. It is swept through the mesh builder into a
// placed world piece or a MeshObject, and gives a physics body a six-sided
// collision hull.
//
// Record, little-endian: 16-byte name, s32 potCount, f32 potRadius (only
// from version 79; older records hold 300.0), the profile (s32 count, then
// float pairs), s32 edgeCount, then the edges (16 bytes each, the
// surfaces' ShapeEdge form).
//
// A profile point (x, y) is x metres from the axis at height y. Swept by the
// angle a it lies at (-x sin a, x cos a, y) in the pot's space.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/point_list_2d.h"

struct ShapeEdge;
struct WorldReader;
struct MeshObject;
struct MeshPiece;
struct PotPlacement;
struct ObjectLightData;
class PhysicsBody;

// Most profile points and edges a record may hold.
constexpr int POT_MAX_POINTS = 1024;
constexpr int POT_MAX_EDGES = 1024;
// Profile point indices of solid edges must lie below this for a hull.
constexpr int POT_HULL_MAX_INDEX = 64;
// Version from which a record stores its potRadius.
constexpr int POT_RADIUS_VERSION = 79;

struct Pot : PointList2D {
  int32_t edgeCount = 0;
  ShapeEdge* edges = nullptr;   // edgeCount, new[]
  char name[16] = {};           // "[unnamed pot]" padded with blanks to 15 characters when new
  int32_t potCount = 16;        // kept for the world code
  float potRadius = 300.0f;     // kept for the world code

  // An empty profile, then Reset.
  Pot();
  ~Pot() override;
  // Frees the edges and the profile.
  void Destroy() override;

  // Empties the profile (without freeing), potCount 16, no edges, potRadius
  // 300.0, the default name.
  void Reset();

  // Reads the record in place of the present one; counts beyond their
  // limits or the remaining bytes fail the reader. Returns false then.
  bool Read(WorldReader* file, int version);

  // For each edge the normal of the ring at the angle (sine, cosine),
  // turned by the matrix and made unit length, written twice (start and
  // end of the edge): 2 x edgeCount normals.
  void EdgeNormals(FixedVec* normals, const FixedMatrix* matrix, float sine, float cosine) const;

  // Sweeps the pot in world space through the placement transform into the
  // shared mesh builder. Mode 0 finishes it into a new world piece in
  // *piece (lit from the light data, which may be null); a non-zero mode
  // is returned at once after the sweep. Returns the mode, or -1 when the
  // pot cannot be swept (no ring, an edge point outside the profile, or
  // more edges or points than the builder holds).
  int BuildPlaced(const FixedTransform* placement, int mode, const PotPlacement* place,
                  const ObjectLightData* light, MeshPiece** piece, int spareWord);

  // Sweeps the pot in its own space, scaled, into the mesh object (its
  // earlier content released, then Reset), then computes its radius. Returns 0 (nothing built) when the
  // pot cannot be swept, else 1.
  int BuildMesh(MeshObject* mesh, const PotPlacement* place, float scale);

  // Builds the body's six-sided hull from the solid edges and returns the
  // status text: ": OK", or a refusal that leaves the body unchanged:
  // ": No physics - Edge point out of range" (a solid edge's point index
  // negative, outside the profile or 64 or more), ": No Physics - Unusable
  // surface found" (a solid edge along the axis, or a face of no area),
  // ": No physics - More than 42 triangles", ": No physics - No triangles",
  // ": No physics - More than 24 points".
  const char* BuildPhysicsHull(PhysicsBody* body, float scale);
};
