// SkeletonJoint: one joint of a human body as the human model file holds
// it (48 bytes), and SkeletonLink: the joint as the built skeleton keeps it
// between two of its box bodies.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

class BoxBody;

// The joint is a mirrored left/right pair: it is made twice, the second
// time between the mirrored bodies.
constexpr int32_t SKELETON_JOINT_MIRRORED = 0x1;

// Joint type whose frame follows the second box.
constexpr int32_t SKELETON_JOINT_HINGE = 1;

// File form, little-endian: s32 type, s32 flags, s32 x, y, z, f32 angleZ,
// angleX, angleY, f32 limit1, limit2, s32 boxA, boxB.
struct SkeletonJoint {
  int32_t type;                  // SKELETON_JOINT_HINGE or another type of the physics
  int32_t flags;                 // SKELETON_JOINT_MIRRORED
  int32_t x, y, z;               // 16.16 metres: the anchor in the model
  float limit1, limit2;          // degrees
  int32_t boxA, boxB;            // box indices of the body
  float angleZ, angleX, angleY;  // radians
};

constexpr int SKELETON_JOINT_FILE_BYTES = 48;
constexpr int SKELETON_BOX_FILE_BYTES = 44;

// A joint between two box bodies of a built skeleton.
struct SkeletonLink {
  int32_t type;             // the joint's type
  BoxBody* bodyA;
  BoxBody* bodyB;
  FloatVec anchorA;         // the anchor in body A's frame, m
  FloatVec anchorB;         // the anchor in body B's frame, m
  FloatMatrix frame;        // the joint frame in body A's frame
  float limit1, limit2;     // chords of the limit angles: 2 sin(limit / 2)
  int32_t words[3];         // 0; filled by the physics
};
