// Physical sanity of the rigid-body step: conservation where nothing acts,
// the integrator's free fall, coming to rest, sliding friction and impacts.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/active_set.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_test_bodies.h"
#include "world/world.h"

namespace {

float Z(const PhysicsBody& b) { return static_cast<float>(b.position.z) / 65536.0f; }
float X(const PhysicsBody& b) { return static_cast<float>(b.position.x) / 65536.0f; }

// Elastic energy of the contact springs along their normals, J.
float SpringEnergy(const PhysicsBody& b) {
  float e = 0.0f;
  for (int i = 0; i < b.pointCount; ++i)
    if (b.points[i].inContact) e += 0.5f * b.stiffness * b.points[i].previousDepth * b.points[i].previousDepth;
  return e;
}

}  // namespace

TEST(RigidBodyMotion, ZeroGravityTumbleKeepsAngularMomentumAndAnOrthonormalOrientation) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  auto body = MakeBody(BoxHull(1.0f, 0.5f, 0.25f), 40.0f, 0.0f, 0.0f, 10.0f);
  body->angularMomentum = FloatVec{30.0f, 50.0f, -70.0f};
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  const FloatVec L = body->angularMomentum;
  float energy0 = KineticEnergy(*body);
  for (int step = 0; step < 10000; ++step) set.Step(1);
  EXPECT_EQ(body->angularMomentum.x, L.x);
  EXPECT_EQ(body->angularMomentum.y, L.y);
  EXPECT_EQ(body->angularMomentum.z, L.z);
  const float* m = body->orientation.m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float dot = m[i] * m[j] + m[3 + i] * m[3 + j] + m[6 + i] * m[6 + j];  // columns i and j
      EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5f) << i << " " << j;
    }
  // It really tumbled, and the rotational energy stayed near its start.
  EXPECT_GT(std::fabs(m[0] - 1.0f) + std::fabs(m[4] - 1.0f), 0.01f);
  EXPECT_NEAR(KineticEnergy(*body), energy0, energy0 * 0.02f);
  EXPECT_EQ(Z(*body), 10.0f);
}

TEST(RigidBodyMotion, FreeFallLagsTheExactParabolaByHalfGravityTimesSubStepTimesTime) {
  PhysicsScene scene(nullptr);  // no world: gravity -9.81
  // So dense that air drag is negligible.
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 1e6f, 0.0f, 0.0f, 50.0f);
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  const float g = 9.81f;
  const float h = 0.0005f;
  for (int step = 1; step <= 200; ++step) {
    set.Step(1);
    float t = step * 0.01f;
    // Each sub-step moves by the velocity it began with: the fall after
    // n sub-steps is g h^2 n (n - 1) / 2 = g t^2 / 2 - g h t / 2.
    float expected = 50.0f - (0.5f * g * t * t - 0.5f * g * h * t);
    ASSERT_NEAR(Z(*body), expected, 1e-3f) << "step " << step;
  }
  float exactParabola = 50.0f - 0.5f * g * 4.0f;
  EXPECT_GT(Z(*body) - exactParabola, 0.004f);
  EXPECT_NEAR(body->velocity.z, -g * 2.0f, 1e-3f);
}

TEST(RigidBodyMotion, DroppedBoxComesToRestWithoutGainingEnergyAtTheExpectedPenetration) {
  PhysicsScene scene(nullptr);
  const float half = 0.5f;
  auto body = MakeBody(BoxHull(half, half, half), 40.0f, 0.0f, 0.0f, half + 0.3f);
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  const float g = 9.81f;
  const float h = 0.0005f;
  // Each sub-step moves by the velocity it began with, which gains
  // m (g h)^2 / 2 per sub-step in flight; the position is rounded to
  // 1/65536 m once per step.
  const float allowance = 20.0f * 0.5f * body->mass * g * g * h * h + body->mass * g / 65536.0f;
  auto energy = [&] { return KineticEnergy(*body) + body->mass * g * Z(*body) + SpringEnergy(*body); };
  auto touching = [&] {
    int n = 0;
    for (int i = 0; i < body->pointCount; ++i) n += body->points[i].inContact;
    return n;
  };
  float flight = energy();  // energy of the last step in flight
  int sinceFlight = 0;
  int bounces = 0;
  bool wasTouching = false;
  for (int step = 0; step < 800; ++step) {
    set.Step(1);
    ++sinceFlight;
    float now = energy();
    ASSERT_LE(now, flight + allowance * sinceFlight) << "step " << step;
    if (touching() == 0) {
      if (wasTouching) {
        ++bounces;
        EXPECT_LT(now, flight) << "a bounce returned as much energy as it took, step " << step;
      }
      flight = now;
      sinceFlight = 0;
    }
    wasTouching = touching() != 0;
  }
  EXPECT_GE(bounces, 1);
  ASSERT_EQ(touching(), 4);
  EXPECT_NEAR(body->velocity.z, 0.0f, 1e-3f);
  // At rest the contact forces carry the weight, and the springs are
  // compressed by m g / 4 k less what the friction anchors hold (at most
  // the friction coefficient's share).
  float carried = 0.0f;
  for (int i = 0; i < body->pointCount; ++i) carried += body->points[i].force.z;
  EXPECT_NEAR(carried, body->mass * g, body->mass * g * 1e-3f);
  float springsOnly = body->mass * g / (4.0f * body->stiffness);
  float depth = half - Z(*body);
  EXPECT_LE(depth, springsOnly + 1e-4f);
  EXPECT_GE(depth, springsOnly / (1.0f + body->friction) - 1e-4f);
  float normalSum = 0.0f;
  for (int i = 0; i < body->pointCount; ++i)
    if (body->points[i].inContact) normalSum += body->stiffness * body->points[i].previousDepth;
  EXPECT_NEAR(4.0f * body->stiffness * depth, normalSum, normalSum * 0.01f);
}

TEST(RigidBodyMotion, SlidingBoxDeceleratesByFrictionTimesGravity) {
  PhysicsScene scene(nullptr);
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 0.49f);
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  for (int step = 0; step < 300; ++step) set.Step(1);  // settle
  body->velocity.x = 5.0f;
  for (int step = 0; step < 20; ++step) set.Step(1);
  float v0 = body->velocity.x;
  float x0 = X(*body);
  const int steps = 50;
  for (int step = 0; step < steps; ++step) set.Step(1);
  float v1 = body->velocity.x;
  float deceleration = (v0 - v1) / (steps * 0.01f);
  // Coulomb friction mu g, plus the air drag v^2 / m at the mean speed.
  float vm = 0.5f * (v0 + v1);
  float expected = body->friction * 9.81f + vm * vm / body->mass;
  EXPECT_NEAR(deceleration, expected, expected * 0.02f);
  EXPECT_GT(X(*body), x0 + 1.0f);
  int sliding = 0;
  for (int i = 0; i < body->pointCount; ++i) sliding += body->points[i].sliding;
  EXPECT_EQ(sliding, 4);
}

TEST(RigidBodyMotion, StaticFrictionHoldsABoxPushedByLessThanItsLimit) {
  // A resting box pushed sideways by less than mu m g does not slide: the
  // anchors hold it as springs.
  PhysicsScene scene(nullptr);
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 0.49f);
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  for (int step = 0; step < 300; ++step) set.Step(1);
  float x0 = X(*body);
  for (int step = 0; step < 200; ++step) {
    body->impulse.x += 0.3f * body->friction * body->mass * 9.81f * 0.01f;
    set.Step(1);
  }
  // Without friction the push would have moved it 2.9 m; the anchors'
  // springs give way only by millimetres.
  EXPECT_NEAR(X(*body), x0, 1e-2f);
  for (int i = 0; i < body->pointCount; ++i) EXPECT_EQ(body->points[i].sliding, 0) << i;
}

TEST(RigidBodyMotion, TwoBodiesConserveMomentumThroughAnImpact) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  auto a = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 10.0f);
  auto b = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 80.0f, 1.5f, 0.2f, 10.1f);
  a->velocity = FloatVec{2.0f, 0.0f, 0.0f};
  ActiveSet set{};
  set.Add(a.get());
  set.Add(b.get());
  set.MakeCurrent();
  auto momentum = [&](int axis) {
    auto c = [axis](const FloatVec& v) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    return a->mass * c(a->velocity) + b->mass * c(b->velocity) + c(a->impulse) + c(b->impulse);
  };
  float p0 = momentum(0);
  float dragLoss = 0.0f;
  for (int step = 0; step < 150; ++step) {
    // Drag is the only outside force: -|v| v per body, summed per step.
    dragLoss += 0.01f * (a->velocity.x * std::fabs(a->velocity.x) + b->velocity.x * std::fabs(b->velocity.x));
    set.Step(1);
  }
  EXPECT_LT(a->velocity.x, 1.5f);
  EXPECT_GT(b->velocity.x, 0.3f);
  EXPECT_NEAR(momentum(0), p0 - dragLoss, p0 * 0.003f);
  EXPECT_NEAR(momentum(1), 0.0f, p0 * 0.003f);
  EXPECT_NEAR(momentum(2), 0.0f, p0 * 0.003f);
  // The off-centre hit set both spinning, in opposite senses about z.
  EXPECT_NE(b->angularMomentum.z, 0.0f);
}

TEST(RigidBodyMotion, NewContactRampsFrictionFromZeroOverItsFirstStep) {
  PhysicsScene scene(nullptr);
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 0.51f);
  body->velocity.z = -1.5f;
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  int step = 0;
  while (body->points[0].state == 0 && step < 100) {
    set.Step(1);
    ++step;
  }
  ASSERT_LT(step, 100);
  const ContactPoint& p = body->points[0];
  EXPECT_EQ(p.previousWeight, 0.0f);
  EXPECT_EQ(p.newWeight, 1.0f);
  EXPECT_FLOAT_EQ(p.weight, 0.95f);  // the last sub-step of the first step
  set.Step(1);
  EXPECT_EQ(p.previousWeight, 1.0f);
  EXPECT_FLOAT_EQ(p.weight, 1.0f);
}

TEST(RigidBodyMotion, BodyWithItsCentreExactlyOnTheGroundGetsNoGroundContact) {
  PhysicsScene scene(nullptr);
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 0.0f);
  body->BeginStep(0.01f);
  CollideSegments(body.get(), 0.01f, 1);
  for (int i = 0; i < body->pointCount; ++i) EXPECT_EQ(body->points[i].state, 0) << i;
  // A hair above, the four lower corners touch.
  auto lifted = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 1.0f / 65536.0f);
  lifted->BeginStep(0.01f);
  CollideSegments(lifted.get(), 0.01f, 1);
  int touching = 0;
  for (int i = 0; i < lifted->pointCount; ++i) touching += lifted->points[i].state == 1;
  EXPECT_EQ(touching, 4);
}
