// ChainObject (type 8): a cross-section of the track, a straight row of
// points across the road that surfaces run between. A linked section is
// stretched between marked points of two other sections.
//
// Record after the 12-byte header: s32 flags; only with bit 1 a float
// (skipped); only with CF_LINKED s32 linkObject[0], s32 linkId[0],
// s32 linkObject[1], s32 linkId[1]; f32 heading; s32 pointCount; points
// (20 bytes each: s32 height, s32 across, f32 slope, f32 angle, s32 id);
// s32 triangleCount; triangles (16 bytes each: s32 a, b, c, s32 texture).
#pragma once
#include "world/world_object.h"

constexpr int32_t CF_LINKED = 0x1;      // stretched between two other sections
constexpr int32_t CF_EXTRA_FLOAT = 0x2; // a skipped float follows the flags
// Most points and triangles a record may hold.
constexpr int CHAIN_MAX_POINTS = 1024;
constexpr int CHAIN_MAX_TRIANGLES = 4096;
constexpr int SECTION_POINT_BYTES = 20;
constexpr int SECTION_TRIANGLE_BYTES = 16;

struct SectionPoint {
  Fixed height = 0;     // 16.16 metres, local z
  Fixed across = 0;     // 16.16 metres along the local x axis
  float angle = 0.0f;   // radians, direction of the road lines through the point
  float slope = 0.0f;   // height change per metre along the road
  int32_t id = 0;       // 0 none, 1 pulled to the smallest offset, 2 to the largest, else a link id
};

struct SectionTriangle {
  int32_t points[3] = {0, 0, 0};
  int32_t texture = 0;  // index into the world's texture table
};

class ChainObject : public WorldObject {
 public:
  float heading = 0.0f;  // radians; the lateral axis is (cos, sin) of it
  int32_t pointCount = 0;
  SectionPoint* points = nullptr;
  FixedVec* worldPoints = nullptr;  // one per point
  int32_t triangleCount = 0;
  SectionTriangle* triangles = nullptr;
  int32_t flags = 0;               // CF_*
  int32_t linkObject[2] = {0, 0};  // indices in the world's objects
  int32_t linkId[2] = {0, 0};
  float skipped = 0.0f;            // the float that CF_EXTRA_FLOAT announces

  explicit ChainObject(const FixedVec* position) { x = position->x, y = position->y; }
  ~ChainObject() override;

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_CHAIN; }
  // A linked section first takes its points from the link points of its two
  // sections (heights, then offsets -u and +u about the midpoint of the two
  // ends, heading from end 0 to end 1). Then the bounds are the position
  // point, points with id 1 move out to the smallest offset and id 2 to the
  // largest, and the sphere encloses the points the triangles use.
  void ComputeBounds() override;
  bool IsLinked() const { return flags & CF_LINKED; }

  // Seen from a side (1 the front, 0 the back, where point i is stored
  // point pointCount - 1 - i with offset and slope negated). An index
  // outside the points answers 0.
  int GetPointCount() const { return pointCount; }
  float GetSideHeading(int side) const;  // heading, or heading + pi from the back
  Fixed GetPointAcross(int side, int i) const;
  Fixed GetPointHeight(int side, int i) const;
  float GetPointSlope(int side, int i) const;
  float GetPointAngle(int side, int i) const;
  int32_t GetPointId(int side, int i) const;
  // World position of point i seen from the side: the section transform of
  // its stored (across, 0, height); for a linked section the k-th link point
  // of the two link sections. Returns 0 and leaves out unwritten when the
  // point does not exist.
  int GetPointWorldPosition(int side, int i, FixedVec* out) const;

 private:
  // The stored index of point i seen from the side, or -1.
  int Stored(int side, int i) const;
  // The section transform: rotation by the 16-bit angle of the heading and
  // the translation (x, y, 0).
  void SectionTransform(FixedTransform* out) const;
  // The link section i through the current world, or null.
  const ChainObject* LinkSection(int i) const;
};
