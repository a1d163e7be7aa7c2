// WorldObject: the base of everything a track places on its ground, and the
// factory that makes each object from its record in the world file.
//
// Type codes (what GetType returns and the world file stores):
//   4 ModelObject   8 ChainObject   9 SurfaceObject  10 CameraObject
//  11 TreeObject   13 CrowdObject  14 ClothFlag      15 StartGrid
//
// Common object header in the world file, little-endian:
//   u8 type, u8 directionMask, s16 routeMask, then (not for type 9)
//   s32 x, s32 y (16.16 metres); the type's own record follows at once.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "vehicle/contact_object.h"

struct WorldReader;
struct ContactRay;
struct TrackTexture;

enum WorldObjectType : int {
  OBJ_MODEL = 4,
  OBJ_CHAIN = 8,
  OBJ_SURFACE = 9,
  OBJ_CAMERA = 10,
  OBJ_TREE = 11,
  OBJ_CROWD = 13,
  OBJ_CLOTH_FLAG = 14,
  OBJ_START_GRID = 15,
};

// What a contact query fills for the physics step and the ground queries.
// The query never writes the first six words.
struct ContactHit {
  int32_t queryPoint[3];   // room for the caller's query point
  int32_t queryVector[3];  // room for the caller's probe vector
  FixedVec position;       // the contact point, 16.16 metres
  float normal[3];         // unit surface normal
  TrackTexture* texture;   // the texture record under the point
  int32_t cleared;         // set to 0 by the query
  int32_t depth;           // 16.16 fraction of the probe behind the surface; only a larger one replaces a hit
  int32_t checkpoint;      // a checkpoint number handed back
};

class WorldObject : public ContactObject {
 public:
  Fixed x = 0, y = 0;            // position on the ground plane, 16.16 metres
  FixedVec centre = {};          // centre of the bounding sphere
  Fixed radius = 0;              // radius of the bounding sphere, 16.16 metres
  uint16_t routeMask = 0xFFFF;   // bit n: exists in configuration n (bit 0: none selected)
  uint16_t directionMask = 3;    // bit 0 normal direction, bit 1 reversed

  WorldObject() = default;
  WorldObject(const WorldObject&) = delete;
  WorldObject& operator=(const WorldObject&) = delete;

  // Releases what the object owns (meshes, arrays, bodies).
  virtual ~WorldObject() = default;
  // Draws the object for the current frame.
  virtual void Draw() {}
  // Looks for the first crossing of the probe segment that ends at point and
  // starts at point - vector; fills hit when its depth beats the one there;
  // returns 1 when it did.
  virtual int FindContact(const FixedVec*, const FixedVec*, ContactHit*, int32_t*, int32_t*, int32_t*) { return 0; }
  // The physics step's form of the contact query: offers the object's
  // surface to a body's contact ray running from point - offset to point
  // (1/65536 m); a hit replaces the ray's only with a greater fraction. The
  // base runs FindContact and points the ray at the surface entry of the
  // hit's texture record.
  void ContactQuery(const FixedVec* point, const FixedVec* offset, ContactRay* ray, int32_t* bumpKey,
                    int32_t* bumpBlend, int32_t* bumpHeight) override;
  // Reads the type's own record after the common header; the reader's
  // failed flag reports a damaged record.
  virtual void Load(WorldReader* file, int version) = 0;
  // Position (z = 0) and the 32 bits of the type's heading field.
  virtual void GetPosition(FixedVec* position, uint32_t* heading) = 0;
  // Moves the object.
  virtual void SetPosition(const FixedVec* position, uint32_t heading) = 0;
  virtual int GetType() = 0;
  virtual bool IsModel() { return false; }
  virtual bool IsCamera() { return false; }
  virtual bool IsSurface() { return false; }
  // True for the types drawn from meshes they build (model and surface).
  virtual bool HasMesh() { return false; }
  // Derives centre, radius and the bounds.
  virtual void ComputeBounds() = 0;
  // True when the object belongs in the map squares.
  virtual bool IsGround() { return false; }

 protected:
  // The bounds are the position point.
  void BoundsAtPosition() { minX = maxX = x, minY = maxY = y; }
};

// Makes a new object of the type code at the position (z ignored), or null
// for a code outside the table above.
WorldObject* NewWorldObject(int type, const FixedVec* position);

// Reads the common header, makes the object of its type at the header's
// position, stores the header's masks and lets the object read its own
// record. Returns the object, or null when the type code is unknown (its
// code is left in *unknownType) or the record is damaged (the reader is
// marked failed; *unknownType stays -1).
WorldObject* CreateWorldObject(WorldReader* file, int version, int* unknownType);
