// SurfaceObject (type 9): a stretch of drivable or collidable ground between
// two cross-sections, made of curves with textured edges between them.
//
// Record after the 4-byte header (no position): u32 flags, s32 side 0,
// s32 section 0 index, s32 side 1, s32 section 1 index, f32 segmentLength,
// f32 mapScale, s32 curveCount, curves (28 bytes each: s32 from, s32 to,
// s32 kind, f32 startSlope, f32 startAngle, f32 endSlope, f32 endAngle),
// s32 edgeCount, edges (16 bytes each), u8 checkpoint,
// u8 checkDirectionMask, u16 checkRouteMask, s32 surfaceKind,
// f32 lodDistance.
#pragma once
#include "world/world_object_mesh.h"

class ChainObject;

constexpr uint32_t SF_GROUND = 0x1;        // in the map squares, counts for the extent
constexpr uint32_t SF_COPY_SECTION = 0x2;  // section 1 takes the shape of section 0
constexpr uint32_t SF_PENALTY = 0x4;       // a contact flags a penalty
constexpr int MAX_V = 64;                  // curves the contact code handles
// Most curves and edges a record may hold.
constexpr int SURFACE_MAX_CURVES = 1024;
constexpr int SURFACE_MAX_EDGES = 1024;
constexpr int SURFACE_CURVE_BYTES = 28;
constexpr int SHAPE_EDGE_BYTES = 16;

// An edge between two curves (or two profile points of a revolved model).
// File form: s16 texture, s16 solid, s16 mapValue, s16 extra, s32 from,
// s32 to.
struct ShapeEdge {
  int32_t from = 0, to = 0;  // the curves (points) that bound the edge
  int16_t texture = 0;       // index into the world's texture table
  int16_t solid = 0;         // nonzero: takes part in contacts
  int16_t mapValue = 0;      // texture value for the mesh builder
  int16_t extra = 0;         // read and kept
  static void Read(ShapeEdge* edge, WorldReader* file, int version);
};

struct SurfaceCurve {
  uint16_t kind = 0;     // 0 free, 2 edge curve, other: straight across, shaped in height
  uint16_t pinched = 0;  // both ends at one point
  int32_t from = 0;      // point index in section 0
  int32_t to = 0;        // point index in section 1
  Fixed across[4] = {};  // cubic S(t), a t^3 + b t^2 + c t + d
  Fixed height[4] = {};  // cubic Z(t), metres
  float startSlope = 0.0f, endSlope = 0.0f;  // metres per metre
  float startAngle = 0.0f, endAngle = 0.0f;  // radians
};

class SurfaceObject : public MeshWorldObject {
 public:
  uint32_t flags = 0;                      // SF_*
  ChainObject* sections[2] = {nullptr, nullptr};  // linked in load phase 6
  int32_t sides[2] = {0, 0};               // 1 the section's front, 0 its back
  int32_t sectionIndex[2] = {0, 0};        // indices in the world's objects
  uint8_t unused[4] = {};
  uint16_t checkRouteMask = 0;             // configurations in which the checkpoint counts
  uint8_t checkpoint = 0;                  // 0 none, 1 finish line
  uint8_t checkDirectionMask = 0;
  int32_t curveCount = 0;
  SurfaceCurve* curves = nullptr;
  int32_t edgeCount = 0;
  ShapeEdge* edges = nullptr;
  float segmentLength = 5.0f;              // metres per ring of the finest mesh
  float mapScale = 1.0f;
  int32_t surfaceKind = 2;
  float lodDistance = 100.0f;              // metres
  FixedVec startPoint = {}, endPoint = {};
  FixedVec startDirection = {}, endDirection = {};
  FixedVec startAcross = {}, endAcross = {};
  Fixed length = 0;

  SurfaceObject() = default;
  ~SurfaceObject() override;

  // Reads the record. Above MAX_V curves "NumCurves > MAX_V - physics may
  // crash" is shown and the record is refused (the reader fails), since the
  // contact query handles at most MAX_V curves.
  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_SURFACE; }
  bool IsSurface() override { return true; }
  bool IsGround() override { return flags & SF_GROUND; }
  // The build, once both sections are linked: position at the midpoint of
  // the sections, the reference edge, the across vectors and length, each
  // curve's S(t) and Z(t) cubics, the levels of detail, and the bounds,
  // centre and radius over the rings of the finest level.
  void ComputeBounds() override;
  // Ring geometry of level L: mode 3 sets the bounds (x, y and z) and the
  // centre, mode 4 the radius about the centre. Modes 0 to 2 sweep the rings
  // with their normals through the mesh builder into the level's piece
  // (surface_object_build.cpp), lit from the level's light data when the
  // selected scheme has some; transparent when an edge's texture blends.
  void BuildLod(int level, int mode) override;

  // May a circle of radius r (16.16) at (x, y) lie between the end lines?
  bool IsNear(Fixed x, Fixed y, Fixed r) override;
  // The contact query: the first crossing of a solid edge by the probe from
  // point - vector to point. Fills hit (position, normal, texture, depth and
  // maybe checkpoint) when deeper than the depth already there; updates the
  // wheel's bump state when bumpKey is given. Returns 1 when hit was filled.
  int FindContact(const FixedVec* point, const FixedVec* vector, ContactHit* hit, int32_t* bumpKey,
                  int32_t* bumpBlend, int32_t* bumpHeight) override;
  // Ring h of n in place: ring 0 the section-0 points, ring n the
  // section-1 points, between them every curve that is not pinched at
  // P + D x S(t), Z(t) (pinched curves keep the ring's previous point).
  void PlaceRing(int h, int n, FixedVec* ring) const;
  // The normals of ring t (16.16) for drawing, two per edge (at its from
  // and to curve): the across tangent (dS ux, dS uy, dZ / |D|) crossed with
  // the along tangent, made unit; zero at a pinched curve.
  void RingNormals(Fixed T, FixedVec* normals) const;
  // Modes 0 to 2 of BuildLod: the sweep through the mesh builder.
  void BuildPiece(int level, int mode);
  // S(t) and Z(t) of curve c at T (16.16).
  Fixed AcrossAt(int c, Fixed T) const;
  Fixed HeightAt(int c, Fixed T) const;
};
