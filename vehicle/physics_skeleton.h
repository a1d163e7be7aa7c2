// Skeleton: the box bodies of a driver figure, and the poses that store,
// restore and blend where its boxes are. The record is the figure's own;
// here are the pose operations over its boxes.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "vehicle/physics_body.h"
#include "vehicle/skeleton_joint.h"

// word0 bit 0: a figure of this skeleton seated in a car wears the helmet.
constexpr int32_t SKELETON_WEARS_HELMET = 0x1;

// One FixedTransform per box: orientation as a 16.16 matrix and position.
using SkeletonPose = FixedTransform;

struct Skeleton {
  int32_t boxCount;
  int32_t jointCount;
  BoxBody* boxes;          // array of boxCount, made with new[]
  SkeletonLink* joints;    // array of jointCount, made with new[]
  int32_t word0;           // SKELETON_WEARS_HELMET
  int32_t word1;           // 0

  // Zeroes the record.
  void Init();

  // Destroys the boxes and frees the joints; both counts and pointers 0.
  void Free();

  // Writes each box's orientation (as 16.16) and position into the pose of
  // boxCount transforms.
  void StorePose(SkeletonPose* pose) const;

  // A new pose of boxCount transforms holding the present one (free it
  // with delete[]).
  SkeletonPose* CapturePose() const;

  // Sets each box's orientation and position from the pose.
  void SetPose(const SkeletonPose* pose);

  // Each box's nine orientation elements become A + (B - A) x t as floats
  // (not made orthonormal again), its position A + (B - A) x t rounded to
  // the nearest 1/65536 m. t = 0 gives A exactly, t = 1 gives B.
  void BlendPoses(const SkeletonPose* a, const SkeletonPose* b, float t);
};
