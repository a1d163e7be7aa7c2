/*
 * Checks that a skeleton's boxes take a pose and give it back unchanged. Poses hold fixed-point
 * matrices and positions, while the boxes hold float matrices, so each test goes through the
 * conversion. The first blends between two poses and looks at the ends; the second captures a
 * pose, wipes the boxes and restores them.
 */
#include "vehicle/physics_skeleton.h"

#include <gtest/gtest.h>

namespace {

void Pose(SkeletonPose* p, Fixed base) {
  for (int e = 0; e < 9; ++e) p->matrix.m[e] = base + e * 1000;
  p->position = FixedVec{base, -base, base / 3};
}

}  // namespace

TEST(Skeleton, BlendPosesGivesPoseAAtZeroAndPoseBAtOne) {
  Skeleton skeleton{};
  skeleton.Init();
  skeleton.boxCount = 2;
  // The skeleton takes over this array: Free below must leave the pointer null and the count 0.
  skeleton.boxes = new BoxBody[2];
  SkeletonPose a[2], b[2];
  Pose(&a[0], 12345);
  Pose(&a[1], -65536);
  Pose(&b[0], 40000);
  Pose(&b[1], 2000000000);  // far apart: the position blend needs more than float
  SkeletonPose out[2];
  for (float t : {0.0f, 1.0f}) {
    skeleton.BlendPoses(a, b, t);
    skeleton.StorePose(out);
    const SkeletonPose* expected = t == 0.0f ? a : b;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(out[i].position.x, expected[i].position.x) << t;
      EXPECT_EQ(out[i].position.y, expected[i].position.y) << t;
      EXPECT_EQ(skeleton.boxes[i].orientation.m[4], static_cast<float>(expected[i].matrix.m[4]) / 65536.0f) << t;
    }
  }
  skeleton.BlendPoses(a, b, 0.5f);
  EXPECT_EQ(skeleton.boxes[0].position.x, (12345 + 40000) / 2 + 1);  // 26172.5 to even
  skeleton.Free();
  EXPECT_EQ(skeleton.boxCount, 0);
  EXPECT_EQ(skeleton.boxes, nullptr);
}

TEST(Skeleton, CapturedPoseRestoresTheBoxes) {
  Skeleton skeleton{};
  skeleton.boxCount = 3;
  skeleton.boxes = new BoxBody[3];
  for (int i = 0; i < 3; ++i) {
    // A quarter turn about z is not symmetric, so a transposed matrix would swap the signs of m[1]
    // and m[3].
    skeleton.boxes[i].orientation = FloatMatrix{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    skeleton.boxes[i].position = FixedVec{i * 65536, 7, -9};
  }
  SkeletonPose* pose = skeleton.CapturePose();
  for (int i = 0; i < 3; ++i) {
    // Wiped so that the values checked below can come only from the captured pose.
    skeleton.boxes[i].orientation = FloatMatrix{};
    skeleton.boxes[i].position = FixedVec{};
  }
  skeleton.SetPose(pose);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(skeleton.boxes[i].orientation.m[1], -1.0f);
    EXPECT_EQ(skeleton.boxes[i].orientation.m[3], 1.0f);
    EXPECT_EQ(skeleton.boxes[i].position.x, i * 65536);
    EXPECT_EQ(skeleton.boxes[i].position.z, -9);
  }
  // The captured array belongs to the caller, apart from the boxes that Free releases.
  delete[] pose;
  skeleton.Free();
}
