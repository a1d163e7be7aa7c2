/*
 * Checks how a contact ray meets the ground plane z = 0 and what clearing a contact point keeps. A
 * ray runs from a centre, which is point minus offset, to the point; its fraction is the share of
 * the offset below the plane, in 1/65536. A hit needs the centre above the plane and the point
 * below it, and replaces a held hit only when it is deeper.
 */
#include "vehicle/physics_contact.h"

#include <gtest/gtest.h>

TEST(ContactRay, GroundPlaneTable) {
  struct Case {
    const char* what;
    int32_t pointZ;
    int32_t offsetZ;
    int32_t expectedFraction;  // 0 = no hit
  };
  // The first row gives 32768 * 65536 / 98304 = 21845, a third of the offset. The 1/1024 m limit
  // is 64 units, so -64 misses and -65 hits.
  const Case cases[] = {
      {"centre 1 m up, point 0.5 m down", -32768, -98304, 21845},
      {"centre exactly at z = 0", -65536, -65536, 0},
      {"centre below the plane", -70000, -65536, 0},
      {"point above the plane", 100, -65536, 0},
      {"point exactly on the plane", 0, -65536, 0},
      {"offset no more than 1/1024 m down", -10, -64, 0},
      {"offset just past 1/1024 m down", -10, -65, 10082},
      {"offset pointing up", -10, 65536, 0},
  };
  for (const Case& c : cases) {
    ContactRay ray{};
    ray.point = FixedVec{123, -456, c.pointZ};
    ray.offset = FixedVec{0, 0, c.offsetZ};
    ray.HitGroundPlane();
    EXPECT_EQ(ray.fraction, c.expectedFraction) << c.what;
    if (c.expectedFraction == 0) continue;
    EXPECT_EQ(ray.hit.x, 123) << c.what;
    EXPECT_EQ(ray.hit.y, -456) << c.what;
    EXPECT_EQ(ray.hit.z, 0) << c.what;
    EXPECT_EQ(ray.hitNormal.z, 1.0f) << c.what;
  }
}

TEST(ContactRay, GroundPlaneReplacesOnlyAShallowerHit) {
  ContactRay ray{};
  ray.point = FixedVec{0, 0, -32768};
  ray.offset = FixedVec{0, 0, -98304};
  int dummy = 0;
  // The address serves only as a non-null marker that shows whether the partner was cleared.
  ray.partner = reinterpret_cast<PhysicsBody*>(&dummy);
  ray.fraction = 30000;  // a deeper hit found before
  ray.HitGroundPlane();
  EXPECT_EQ(ray.fraction, 30000);
  EXPECT_NE(ray.partner, nullptr);
  ray.fraction = 20000;  // a shallower one
  ray.HitGroundPlane();
  EXPECT_EQ(ray.fraction, 21845);
  EXPECT_EQ(ray.partner, nullptr);
}

TEST(ContactPoint, ClearKeepsOnlyTheTwoPositions) {
  ContactPoint p{};
  // The fields checked below start non-zero, so a zero afterwards is the work of Clear.
  p.hullPosition = FloatVec{1, 2, 3};
  p.localPosition = FloatVec{4, 5, 6};
  p.force = FloatVec{7, 8, 9};
  p.anchor = FloatVec{1, 1, 1};
  p.state = 2;
  p.inContact = 1;
  p.previousWeight = 0.5f;
  p.ray.fraction = 99;
  p.normal = FloatVec{0, 0, 1};
  p.Clear();
  EXPECT_EQ(p.hullPosition.z, 3.0f);
  EXPECT_EQ(p.localPosition.x, 4.0f);
  EXPECT_EQ(p.force.x, 0.0f);
  EXPECT_EQ(p.anchor.y, 0.0f);
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(p.inContact, 0);
  EXPECT_EQ(p.previousWeight, 0.0f);
  EXPECT_EQ(p.ray.fraction, 0);
  EXPECT_EQ(p.normal.z, 0.0f);
}
