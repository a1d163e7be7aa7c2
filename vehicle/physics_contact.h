// The contact records of a rigid body: one ContactPoint per hull vertex,
// each carrying the ContactRay of the current step, and the triangular
// HullFace records that other bodies' points are tested against.
//
// A ray runs from the body's predicted centre of mass out to the vertex at
// the predicted pose. A contact query that finds a surface between the two
// stores where it crossed it as a fraction of the offset, measured back from
// the vertex; a query replaces an earlier hit only with a greater fraction
// (the deeper crossing wins).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

class PhysicsBody;
struct TrackSurfaceEntry;

struct ContactRay {
  FixedVec point;               // vertex at the predicted pose, world, 1/65536 m
  FixedVec offset;              // from the predicted centre of mass to point, 1/65536 m
  FixedVec hit;                 // contact position, world, 1/65536 m
  FloatVec hitNormal;           // unit normal of the touched surface
  TrackSurfaceEntry* surface;   // touched track surface, or null
  PhysicsBody* partner;         // touched body, or null
  int32_t fraction;             // 16.16: how far back along the offset the hit lies; 0 = no hit
  int32_t checkpoint;           // written by checkpoint surfaces of the track

  // Zeroes every field.
  void Clear();

  // The ground plane z = 0, used where no track object is near: only when
  // the point lies more than 1/1024 m below the centre and the centre is
  // above z = 0 while the point is below it. The fraction is point z x
  // 65536 / offset z; a greater fraction than the ray holds sets the hit
  // straight below the point on the plane, normal (0, 0, 1), no surface and
  // no partner. A centre exactly at z = 0 gives no contact.
  void HitGroundPlane();
};

struct ContactPoint {
  FloatVec hullPosition;        // vertex in hull coordinates, m
  FloatVec localPosition;       // vertex relative to the centre of mass, body frame, m
  FloatVec force;               // contact force of the last sub-step, N
  FloatVec anchor;              // friction anchor: world offset from the step's start position, m
  float previousDepth;          // penetration depth of the last sub-step, m
  uint8_t inContact;            // a contact force was applied in the last sub-step
  uint8_t sliding;              // the friction limit was reached in the last sub-step
  uint8_t state;                // 0 no contact, 1 contact, 2 contact with a surface whose flag bit 0 is set
  ContactRay ray;               // collision query of this step
  FloatVec previousPlanePoint;  // contact plane point at the start of the step, from the body position, m
  FloatVec newPlanePoint;       // contact plane point found this step, m
  FloatVec planePoint;          // interpolated plane point of the current sub-step, m
  float previousWeight;         // friction weight at the start of the step
  float newWeight;              // friction weight at the end of the step (1.0)
  float weight;                 // interpolated friction weight of the current sub-step
  FloatVec previousNormal;      // contact normal at the start of the step
  FloatVec newNormal;           // contact normal found this step
  FloatVec normal;              // interpolated normal of the current sub-step

  // Zeroes every field except the hull and local positions.
  void Clear();
};

struct HullFace {
  FloatVec localNormal;         // unit, body frame
  FloatVec worldNormal;         // rotated by the predicted orientation at each BeginStep
  ContactPoint* corners[3];     // the contact points at its corners, counter-clockwise seen from outside
};
