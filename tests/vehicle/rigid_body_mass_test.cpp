/*
 * Checks how a PhysicsBody takes a hull and derives mass, centre, inertia and radius from it, plus
 * the fixed properties of BoxBody. The hull must be set first: SetHull accepts or refuses the
 * points and triangles, and ComputeMassFromHull then treats the triangles as a thin shell whose
 * density is mass per area. Most expected values are closed-form results for box shells. Both
 * calls return 1 on success and 0 on refusal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/physics_body.h"
#include "vehicle/physics_test_bodies.h"

namespace {

// Bodies whose hull was refused or never set also reach FreeHull in the destructor, so the hull
// fields have to be cleared during construction.
struct Bare : PhysicsBody {
  Bare() {
    ClearHull();
    Init(1, 1, nullptr);
  }
  ~Bare() override { FreeHull(); }
};

}  // namespace

TEST(RigidBodyMass, CubeShellHasSixFacesOfMassAndFiveEighteenthsInertia) {
  for (float a : {1.0f, 0.5f, 2.0f}) {
    for (float density : {40.0f, 7.5f}) {
      Bare body;
      PhysicsHull hull = BoxHull(a / 2, a / 2, a / 2);
      ASSERT_EQ(body.SetHull(&hull), 1);
      ASSERT_EQ(body.ComputeMassFromHull(density), 1);
      float M = 6.0f * a * a * density;
      EXPECT_NEAR(body.mass, M, M * 1e-5f);
      float I = 5.0f * M * a * a / 18.0f;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(body.inertia.m[4 * i], I, I * 1e-4f) << "a " << a << " axis " << i;
        EXPECT_NEAR(body.inverseInertia.m[4 * i], 1.0f / I, 1e-4f / I);
      }
      for (int e : {1, 2, 3, 5, 6, 7}) EXPECT_NEAR(body.inertia.m[e], 0.0f, I * 1e-5f);
      EXPECT_NEAR(body.radius, a * std::sqrt(3.0f) / 2, 1e-5f);
    }
  }
}

TEST(RigidBodyMass, OffsetBoxHasItsCentreAtTheMiddleAndLocalPositionsAboutIt) {
  PhysicsHull hull = BoxHull(1.0f, 0.5f, 0.25f);
  for (int i = 0; i < hull.pointCount; ++i) hull.points[i] = FloatVec{hull.points[i].x + 3.0f, hull.points[i].y - 2.0f, hull.points[i].z + 1.0f};
  Bare body;
  ASSERT_EQ(body.SetHull(&hull), 1);
  ASSERT_EQ(body.ComputeMassFromHull(10.0f), 1);
  EXPECT_NEAR(body.centre.x, 3.0f, 1e-5f);
  EXPECT_NEAR(body.centre.y, -2.0f, 1e-5f);
  EXPECT_NEAR(body.centre.z, 1.0f, 1e-5f);
  // Corner 7 lies at x = 3 + 1 after the shift; subtracting the centre at 3 leaves the half side,
  // 1.
  EXPECT_NEAR(body.points[7].localPosition.x, 1.0f, 1e-5f);
  EXPECT_NEAR(body.points[0].localPosition.z, -0.25f, 1e-5f);
  // Box shell of sides 2, 1, 0.5: the long axis has the smallest inertia,
  // and the tensor is diagonal.
  EXPECT_LT(body.inertia.m[0], body.inertia.m[4]);
  EXPECT_LT(body.inertia.m[4], body.inertia.m[8]);
  EXPECT_NEAR(body.inertia.m[1], 0.0f, 1e-3f);
  // Inverse times tensor is the identity.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += body.inertia.m[3 * i + k] * body.inverseInertia.m[3 * k + j];
      EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-5f);
    }
}

TEST(RigidBodyMass, HullRefusals) {
  struct Case {
    const char* what;
    void (*spoil)(PhysicsHull*);
  };
  // Each entry spoils one thing in a valid box of 8 points and 12 triangles, so index 8 is the
  // first one out of range. The last entry keeps distinct indices but puts point 2 on top of point
  // 0, which a test for repeated indices alone would miss.
  const Case cases[] = {
      {"no points", [](PhysicsHull* h) { h->pointCount = 0; }},
      {"no triangles", [](PhysicsHull* h) { h->triangleCount = 0; }},
      {"25 points", [](PhysicsHull* h) { h->pointCount = HULL_MAX_POINTS + 1; }},
      {"43 triangles", [](PhysicsHull* h) { h->triangleCount = HULL_MAX_TRIANGLES + 1; }},
      {"corner index past the points", [](PhysicsHull* h) { h->triangles[3][1] = 8; }},
      {"negative corner index", [](PhysicsHull* h) { h->triangles[0][0] = -1; }},
      {"triangle of no area", [](PhysicsHull* h) { h->triangles[5][2] = h->triangles[5][0]; }},
      {"collinear corners", [](PhysicsHull* h) { h->points[2] = FloatVec{h->points[0].x, h->points[0].y, h->points[0].z}; }},
  };
  for (const Case& c : cases) {
    PhysicsHull hull = BoxHull(0.5f, 0.5f, 0.5f);
    c.spoil(&hull);
    Bare body;
    EXPECT_EQ(body.SetHull(&hull), 0) << c.what;
    EXPECT_EQ(body.pointCount, 0) << c.what;
    EXPECT_EQ(body.points, nullptr) << c.what;
  }
}

TEST(RigidBodyMass, LargestAcceptedHullAndRefusedHullKeepTheOldOne) {
  PhysicsHull hull = BoxHull(0.5f, 0.5f, 0.5f);
  hull.pointCount = HULL_MAX_POINTS;
  for (int i = 8; i < HULL_MAX_POINTS; ++i) hull.points[i] = FloatVec{0.1f * i, 0, 0};
  hull.triangleCount = HULL_MAX_TRIANGLES;
  // Triangles past the box's 12 repeat earlier ones (12 copies 0, 41 copies 5), so they have valid
  // indices and real area and only the count is under test.
  for (int t = 12; t < HULL_MAX_TRIANGLES; ++t)
    for (int c = 0; c < 3; ++c) hull.triangles[t][c] = hull.triangles[t % 12][c];
  Bare body;
  ASSERT_EQ(body.SetHull(&hull), 1);
  EXPECT_EQ(body.pointCount, 24);
  EXPECT_EQ(body.faceCount, 42);
  PhysicsHull bad = hull;
  bad.triangleCount = 0;
  EXPECT_EQ(body.SetHull(&bad), 0);
  EXPECT_EQ(body.faceCount, 42);
}

TEST(RigidBodyMass, ZeroDensityGivesNoUsableBody) {
  PhysicsHull hull = BoxHull(0.5f, 0.5f, 0.5f);
  Bare body;
  ASSERT_EQ(body.SetHull(&hull), 1);
  EXPECT_EQ(body.ComputeMassFromHull(0.0f), 0);
  // A body without triangles has no area, so even a normal density must fail.
  Bare faceless;
  EXPECT_EQ(faceless.ComputeMassFromHull(40.0f), 0);
}

TEST(BoxBody, IsAnAwakeMovableKindTwoBodyWithEightPoints) {
  BoxBody box;
  PhysicsBody* base = &box;
  EXPECT_EQ(base->GetKind(), 2);
  EXPECT_EQ(box.movable, 1);
  EXPECT_EQ(box.awake, 1);
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(box.pointCount, 8);
  EXPECT_EQ(box.faceCount, 0);
  EXPECT_EQ(box.stiffness, 18000.0f);
  EXPECT_EQ(box.friction, 0.5f);
  EXPECT_EQ(box.damping, 250.0f);
}

TEST(BoxBody, DeletedThroughTheBaseFreesItsHull) {
  // Runs clean under the sanitizer build: the destructor is virtual.
  PhysicsBody* body = new BoxBody();
  delete body;
}
