// The engine's torque curves, class limits, steps, clutch spring and turbo.
#include <gtest/gtest.h>

#include <cmath>

#include "base/game_clock.h"
#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/engine.h"

namespace {

// A default engine with its figures derived for the class.
struct DerivedEngine {
  Engine engine;
  // The constructor of Engine sets only the defaults. Torque, inertia, speed limit and clutch
  // figures are valid once ApplyClassLimits has run, so tests that need them start from this type.
  explicit DerivedEngine(int classIndex = 0) { engine.ApplyClassLimits(classIndex); }
};

}  // namespace

TEST(EngineModel, DefaultEngineDerivesItsFiguresFromCylinderSize) {
  DerivedEngine d;
  const Engine& e = d.engine;
  const CarClass& row = GetCarClass(0);
  EXPECT_EQ(e.displacement, 2800.0f);
  EXPECT_EQ(e.cylinders, 4);
  const float v = 700.0f;  // cc per cylinder
  // 2800 cc over 4 cylinders is 700 cc each, and the cube root, about 8.88, serves as the linear
  // size of a cylinder in the formulas below.
  const float c = SimPow(v, 0.333333f);
  EXPECT_NEAR(c, 8.879f, 0.001f);
  EXPECT_FLOAT_EQ(e.inertia, c * c * 1.0f * row.engine3 * 2800.0f);
  EXPECT_FLOAT_EQ(e.frictionCoefficient, 2800.0f * row.engine2 * v);
  EXPECT_FLOAT_EQ(e.peakTorque, row.engine4 * 4.0f * v);
  // Larger cylinders turn more slowly: 4654 / 8.879 is about 524 rad/s, or 5005 rpm, before the
  // class factor.
  EXPECT_FLOAT_EQ(e.maximumSpeed, 4654.0f / c * row.engine1);
  EXPECT_FLOAT_EQ(e.torqueCurveWidth, e.maximumSpeed * row.extra1);
  EXPECT_FLOAT_EQ(e.peakTorqueSpeed, 0.666667f * e.maximumSpeed);
  // 104.71 rad/s is about 1000 rpm. The ratio is the share of full drive torque that just cancels
  // friction there; the minus sign makes it positive, since friction is negative while turning
  // forward.
  EXPECT_FLOAT_EQ(e.idleFrictionRatio, -e.FrictionTorque(104.71f) / e.DriveTorque(104.71f));
  EXPECT_GT(e.idleFrictionRatio, 0.0f);
}

TEST(EngineModel, DriveTorquePeaksAndHalvesOneWidthAway) {
  DerivedEngine d;
  const Engine& e = d.engine;
  EXPECT_FLOAT_EQ(e.DriveTorque(e.peakTorqueSpeed), e.peakTorque);
  // Checking both sides fixes the width as the distance from the peak to half torque and shows
  // that the curve is symmetric.
  EXPECT_NEAR(e.DriveTorque(e.peakTorqueSpeed + e.torqueCurveWidth), e.peakTorque * 0.5f, 1e-3f);
  EXPECT_NEAR(e.DriveTorque(e.peakTorqueSpeed - e.torqueCurveWidth), e.peakTorque * 0.5f, 1e-3f);
  EXPECT_GT(e.DriveTorque(1e6f), 0.0f);  // never reaches zero
}

TEST(EngineModel, FrictionOpposesTheTurningWithZeroCountedAsBackward) {
  DerivedEngine d;
  const Engine& e = d.engine;
  // Friction has a constant share of 1.5 percent of the peak torque and a share that grows with
  // the square of the speed.
  const float base = 0.015f * e.peakTorque;
  struct Case {
    float w;
    float expected;
  };
  const float k = e.frictionCoefficient;
  // Only a speed above zero counts as forward. Both zeros therefore give a positive torque, while
  // 1e-6 already gives a negative one.
  for (Case c : {Case{0.0f, base}, Case{-0.0f, base}, Case{300.0f, -base - k * 90000.0f},
                 Case{-300.0f, base + k * 90000.0f}, Case{1e-6f, -base - k * 1e-12f}}) {
    SCOPED_TRACE(c.w);
    EXPECT_FLOAT_EQ(e.FrictionTorque(c.w), c.expected);
  }
}

TEST(EngineModel, ScanFindsTheBestOfTheSampledSpeeds) {
  for (int turbo : {0, 1}) {
    SCOPED_TRACE(turbo);
    Engine e;
    e.flags = turbo;
    e.maximumBoost = 0.8f;
    e.ApplyClassLimits(0);
    // Full boost of 0.8 multiplies the combustion torque by 1.8. Friction is added afterwards and
    // is not scaled.
    const float m = turbo ? 1.8f : 1.0f;
    const float step = e.maximumSpeed / 256.0f;
    float bestTorque = 0.0f;
    float bestPower = 0.0f;
    // Repeats the scan independently with 255 samples. Standstill and the maximum speed itself are
    // left out, so the peaks found always lie strictly between them.
    for (int i = 1; i < 256; ++i) {
      float w = static_cast<float>(i) * e.maximumSpeed / 256.0f;
      float t = e.DriveTorque(w) * m + e.FrictionTorque(w);
      bestTorque = std::max(bestTorque, t);
      bestPower = std::max(bestPower, t * w);
    }
    EXPECT_FLOAT_EQ(e.maximumTorque, bestTorque);
    EXPECT_FLOAT_EQ(e.maximumPower, bestPower);
    // The speeds are sample points, the power one above the torque's.
    const float samples = e.maximumTorqueSpeed / step;
    // Dividing by the sample spacing must give a whole number; an interpolated peak would not.
    EXPECT_NEAR(samples, std::round(samples), 1e-3f);
    EXPECT_GT(e.maximumPowerSpeed, e.maximumTorqueSpeed);
    EXPECT_LT(e.maximumPowerSpeed, e.maximumSpeed);
    // The spring reaches its torque limit at a twist of 2 / 5 = 0.4 rad, whatever the engine,
    // because both figures scale with the maximum torque.
    EXPECT_FLOAT_EQ(e.clutchTorqueLimit, 2.0f * e.maximumTorque);
    EXPECT_FLOAT_EQ(e.clutchStiffness, 5.0f * e.maximumTorque);
  }
}

TEST(EngineModel, TurboRaisesTheScannedTorqueByItsBoost) {
  Engine plain;
  plain.ApplyClassLimits(0);
  Engine boosted;
  boosted.flags = ENGINE_FLAG_TURBO;
  // A boost of 1.0 doubles combustion but not friction, so the net torque more than doubles. With
  // 200 Nm of drive and 20 of friction, 180 becomes 380, not 360.
  boosted.maximumBoost = 1.0f;
  boosted.ApplyClassLimits(0);
  // Full boost doubles the combustion torque, not the friction.
  EXPECT_GT(boosted.maximumTorque, 2.0f * plain.maximumTorque);
  EXPECT_GT(boosted.maximumPower, 2.0f * plain.maximumPower);
}

TEST(EngineModel, ClassLimitsClampTheData) {
  struct Case {
    int classIndex;
    float displacement;
    int cylinders;
    float boost;
    float expectDisplacement;
    int expectCylinders;
    float expectBoost;
  };
  // Each row moves values above or below the limits of its class. In the last row NaN must end at
  // the lower limit; a clamp whose comparisons let NaN through would spread it into every derived
  // figure.
  const Case cases[] = {
      {0, 2800.0f, 4, 1.0f, 2800.0f, 4, 1.0f},
      {0, 20000.0f, 16, 5.0f, 12000.0f, 12, 3.0f},
      {0, 10.0f, 0, -1.0f, 50.0f, 1, 0.0f},
      {2, 600.0f, 12, 3.0f, 1000.0f, 4, 3.0f},   // hot hatch: 1000..1600 cc, 1..4 cylinders
      {6, 2800.0f, 4, 1.0f, 250.0f, 1, 1.0f},    // hire kart: a single cylinder up to 250 cc
      {99, 20000.0f, 16, 1.0f, 12000.0f, 12, 1.0f},  // beyond the table: row 0
      {0, std::nanf(""), 4, std::nanf(""), 50.0f, 4, 0.0f},  // what a short file reads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classIndex);
    Engine e;
    e.displacement = c.displacement;
    e.cylinders = c.cylinders;
    e.maximumBoost = c.boost;
    e.ApplyClassLimits(c.classIndex);
    EXPECT_EQ(e.displacement, c.expectDisplacement);
    EXPECT_EQ(e.cylinders, c.expectCylinders);
    EXPECT_EQ(e.maximumBoost, c.expectBoost);
    // A NaN or infinity that slipped through the limits would show up here, at the end of the
    // derivation.
    EXPECT_TRUE(std::isfinite(e.maximumPower));
    EXPECT_GT(e.maximumPower, 0.0f);
  }
}

TEST(EngineModel, SetDefaultsTakesTwelveCurveSeedsAndResets) {
  // The seed must be set before the engine is constructed, because the construction already draws
  // the curve seeds.
  RandomSeed = 1;
  Engine e;
  int32_t seed = 1;
  for (int i = 0; i < ENGINE_SOUND_CURVES; ++i) {
    // The expected sequence from 1 is 6, 31, 156 and so on, cut to 16 bits. Values from 0x8000 up
    // turn negative when stored as int16_t.
    seed = (seed * 5 + 1) & 0xffff;
    EXPECT_EQ(e.curveSeeds[i], static_cast<int16_t>(seed));
  }
  // Exactly twelve draws may be taken. One more would shift the random sequence for everything
  // that uses it afterwards.
  EXPECT_EQ(RandomSeed, seed);
  EXPECT_EQ(e.throttle, 0.05f);
  EXPECT_EQ(e.clutchEngagement, 1.0f);
  EXPECT_EQ(e.driveRatio, 25.0f);
  EXPECT_EQ(e.health, 1.0f);
  EXPECT_EQ(e.running, 0);
  EXPECT_EQ(e.curves[0].sampleCount, 0);
}

TEST(EngineModel, StartKeepsAFasterEngineAndStopsFiring) {
  struct Case {
    float before;
    float after;
  };
  // Start lifts the speed to at least 104.7198 rad/s, 1000 rpm, and never lowers it. Stop only
  // ends the firing, so the speed stays and has to run down in later steps.
  for (Case c : {Case{200.0f, 200.0f}, Case{0.0f, 104.7198f}, Case{104.7198f, 104.7198f}, Case{50.0f, 104.7198f}}) {
    SCOPED_TRACE(c.before);
    Engine e;
    e.speed = c.before;
    e.Start();
    EXPECT_EQ(e.running, 1);
    EXPECT_EQ(e.speed, c.after);
    e.Stop();
    EXPECT_EQ(e.running, 0);
    EXPECT_EQ(e.speed, c.after);
  }
}

TEST(EngineModel, ResetRunningStateClearsTheMotionButNotTheHealth) {
  DerivedEngine d;
  Engine& e = d.engine;
  e.Start();
  e.throttle = 1.0f;
  e.crankAngle = 3.0f;
  e.clutchAngle = 2.0f;
  e.clutchTorque = 40.0f;
  e.turboSpeed = 100.0f;
  e.boost = 0.5f;
  e.cylinderIndex = 3;
  e.clutchEngagement = 0.2f;
  // Health is damage rather than motion, so it must survive this reset; only ResetHealth restores
  // it.
  e.health = 0.5f;
  e.ResetRunningState();
  EXPECT_EQ(e.running, 0);
  EXPECT_EQ(e.speed, 0.0f);
  EXPECT_EQ(e.throttle, 0.05f);
  EXPECT_EQ(e.crankAngle, 0.0f);
  EXPECT_EQ(e.clutchAngle, 0.0f);
  EXPECT_EQ(e.clutchTorque, 0.0f);
  EXPECT_EQ(e.turboSpeed, 0.0f);
  EXPECT_EQ(e.boost, 0.0f);
  EXPECT_EQ(e.cylinderIndex, 0);
  EXPECT_EQ(e.clutchEngagement, 1.0f);
  EXPECT_EQ(e.health, 0.5f);
  e.ResetHealth();
  EXPECT_EQ(e.health, 1.0f);
}

TEST(EngineModel, FreeRevvingEngineSettlesWhereDriveMeetsFriction) {
  DerivedEngine d;
  Engine& e = d.engine;
  // A ratio of 0 is neutral: no load acts on the crank.
  e.driveRatio = 0.0f;
  e.Start();
  e.throttle = 1.0f;
  float previous = e.speed;
  for (int i = 0; i < 100; ++i) {
    e.StepFree(0.01f);
    ASSERT_GT(e.speed, previous);
    previous = e.speed;
  }
  for (int i = 0; i < 3000; ++i) e.StepFree(0.01f);
  // Settled where combustion (reduced by any wear) meets friction; only an
  // engine that got past 0.95 of its maximum speed has worn.
  const float hf = (e.health + 1.0f) * 0.5f;
  // Wear enters as hf * hf * health. At health 0.9, hf is 0.95 and the torque falls to about 81
  // percent.
  EXPECT_NEAR(e.DriveTorque(e.speed) * hf * hf * e.health + e.FrictionTorque(e.speed), 0.0f, 0.5f);
  // While the speed climbs, the final speed tells whether the wear threshold was ever passed, so
  // the two conditions must agree.
  EXPECT_EQ(e.health < 1.0f, e.speed > 0.95f * e.maximumSpeed);
  EXPECT_LT(e.speed, e.maximumSpeed * 1.05f);
  EXPECT_LE(std::fabs(e.crankAngle), CRANK_ANGLE_LIMIT);
}

TEST(EngineModel, StoppedEngineSlowsToRestAndNeverTurnsBackward) {
  DerivedEngine d;
  Engine& e = d.engine;
  e.speed = 50.0f;
  // At rest the constant friction share counts forward (w = 0 is taken as
  // turning backward), so a stopped engine ticks between 0 and one step's
  // worth of it; it never turns backward.
  const float tick = 0.015f * e.peakTorque / e.inertia * 0.01f;
  for (int i = 0; i < 2000; ++i) {
    e.StepFree(0.01f);
    ASSERT_GE(e.speed, 0.0f);
  }
  EXPECT_LE(e.speed, tick * 1.001f);
  // The speed may alternate between zero and one tick, so two further steps look at both phases.
  e.StepFree(0.01f);
  e.StepFree(0.01f);
  EXPECT_LE(e.speed, tick * 1.001f);
}

TEST(EngineModel, OverSpeedWearsTheEngineAndAWornOneGivesNoTorque) {
  DerivedEngine d;
  Engine& e = d.engine;
  e.driveRatio = 0.0f;
  const float m = 0.95f * e.maximumSpeed;
  e.speed = 1.2f * e.maximumSpeed;
  e.throttle = 0.0f;
  const float dt = 0.01f;
  float tau = e.StepFree(dt);
  const float after = e.speed;  // the speed the wear is measured at
  // StepFree returns the torque it applied, and the new speed is the old one plus torque / inertia
  // * dt.
  EXPECT_FLOAT_EQ(after, 1.2f * e.maximumSpeed + tau / e.inertia * dt);
  const float over = (after - m) / m;
  // Wear grows with the square of the relative excess over 95 percent of the maximum. At 1.2 times
  // the maximum the excess is about 0.26, so a step of 0.01 s costs roughly 0.0007 of health.
  EXPECT_FLOAT_EQ(e.health, 1.0f - dt * over * over);

  // Far beyond (a heavy crank keeps the speed): health is held at 0.
  const float inertia = e.inertia;
  // With the normal inertia, friction would change the speed greatly in a step of one second. Here
  // it stays near 10 times the maximum, the excess is about 9.5 and the loss about 90, far more
  // than the health there is.
  e.inertia = 1e9f;
  e.speed = 10.0f * e.maximumSpeed;
  e.StepFree(1.0f);
  e.inertia = inertia;
  EXPECT_EQ(e.health, 0.0f);

  // At health 0 a running engine at full throttle gives only friction.
  e.Start();
  e.throttle = 1.0f;
  e.speed = 300.0f;
  // A step of zero length returns the torque but changes neither speed nor health, so it can be
  // used as a probe.
  EXPECT_FLOAT_EQ(e.StepFree(0.0f), e.FrictionTorque(300.0f));
  e.ResetHealth();
  e.speed = 300.0f;
  EXPECT_GT(e.StepFree(0.0f), 0.0f);
}

TEST(EngineModel, CrankWrapKeepsTheSpringTwist) {
  DerivedEngine d;
  Engine& e = d.engine;
  e.driveRatio = 0.0f;
  e.speed = 400.0f;
  // The crank starts 0.5 rad below the limit and advances by about 4 rad in the step, so it must
  // wrap.
  const float crank = CRANK_ANGLE_LIMIT - 0.5f;
  const float clutch = crank - 0.02f;
  e.crankAngle = crank;
  e.clutchAngle = clutch;
  e.StepFree(0.01f);  // crosses +32 pi
  EXPECT_LT(e.crankAngle, 0.0f);
  EXPECT_GE(e.crankAngle, -CRANK_ANGLE_LIMIT);
  // Both sides move by one whole turn of 64 pi: the twist is the old one
  // plus the crank's own advance.
  EXPECT_FLOAT_EQ(e.clutchAngle, clutch - CRANK_ANGLE_TURN);
  // Moving only the crank would add a false twist of 64 pi, which the clutch spring would turn
  // into its full torque.
  EXPECT_NEAR(e.crankAngle - e.clutchAngle, 0.02f + e.speed * 0.01f, 1e-4f);

  // Below -32 pi (set by the drivetrain) the coupled step wraps upward.
  e.crankAngle = -CRANK_ANGLE_LIMIT - 0.1f;
  e.clutchAngle = e.crankAngle;
  // The wrap adds a whole turn: -32 pi - 0.1 becomes 32 pi - 0.1.
  e.StepCoupled();
  EXPECT_GT(e.crankAngle, 0.0f);
  EXPECT_LE(e.crankAngle, CRANK_ANGLE_LIMIT);
}

TEST(EngineModel, ClutchSpringCarriesTheTwistUpToItsLimit) {
  DerivedEngine d;
  Engine& e = d.engine;
  const float k = e.clutchStiffness;
  const float limit = e.clutchTorqueLimit;
  struct Case {
    float ratio;
    float engagement;
    float twist;  // rad
    float torque;
    float twistAfter;
  };
  // Since limit / k is 0.4 rad, the rows use twists of 0.04, 1.2 and 0.4 rad. When the torque is
  // capped, the clutch side slips until the remaining twist just carries the cap. Half engagement
  // halves the cap, so 0.4 rad falls to 0.2.
  const Case cases[] = {
      {0.0f, 1.0f, 1.0f, 0.0f, 1.0f},                       // neutral: nothing, the twist stays
      {5.0f, 1.0f, 0.1f * limit / k, 0.1f * limit, 0.1f * limit / k},
      {5.0f, 1.0f, 3.0f * limit / k, limit, limit / k},     // slips at the limit
      {5.0f, 1.0f, -3.0f * limit / k, -limit, -limit / k},
      {5.0f, 0.5f, 1.0f * limit / k, 0.5f * limit, 0.5f * limit / k},
      {-4.0f, 1.0f, 2.0f * limit / k, limit, limit / k},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twist);
    e.driveRatio = c.ratio;
    e.clutchEngagement = c.engagement;
    e.crankAngle = 2.0f;
    e.clutchAngle = 2.0f - c.twist;
    // A leftover value that each case must overwrite, in neutral with zero.
    e.clutchTorque = 123.0f;
    EXPECT_NEAR(e.UpdateClutchTorque(), c.torque, std::fabs(c.torque) * 1e-5f + 1e-4f);
    EXPECT_NEAR(e.clutchTorque, c.torque, std::fabs(c.torque) * 1e-5f + 1e-4f);
    EXPECT_NEAR(e.crankAngle - e.clutchAngle, c.twistAfter, 1e-5f);
    EXPECT_EQ(e.ClutchReaction(), -e.clutchTorque);
  }
  e.driveRatio = 3.0f;
  e.clutchEngagement = 1.0f;
  e.crankAngle = 1.0f;
  e.clutchAngle = 1.0f - 0.1f * limit / k;
  // UpdateClutchTorque is not called first. OutputTorque has to work from the angles just set, 0.1
  // * limit times the ratio 3; the torque left by the last case would give 3 * limit.
  EXPECT_NEAR(e.OutputTorque(), 0.3f * limit, 1e-2f);
}

TEST(EngineModel, CoupledStepLeavesTheSpringCarryingTheEngineTorque) {
  for (int turbo : {0, 1}) {
    SCOPED_TRACE(turbo);
    Engine e;
    e.flags = turbo;
    e.ApplyClassLimits(0);
    e.Start();
    e.speed = 400.0f;
    e.throttle = 0.7f;
    e.driveRatio = 10.0f;
    e.crankAngle = 5.0f;
    e.StepCoupled();
    if (turbo) {
      // The coupled step sets the turbo speed straight from the throttle, without the gradual
      // spin-up of StepFree.
      EXPECT_FLOAT_EQ(e.turboSpeed, TURBO_REFERENCE_SPEED * 0.7f);
      EXPECT_FLOAT_EQ(e.boost, e.maximumBoost * 0.7f);
    }
    // Manifold pressure is (1 + boost) * throttle, with 1 as the outside pressure. Without a turbo
    // it is 0.7, a gauge reading of -0.3; with a boost of 0.7 it is 1.19, a reading of 0.19.
    const float pm = (e.boost + 1.0f) * 0.7f;
    EXPECT_FLOAT_EQ(e.manifoldGauge, pm - 1.0f);
    const float engineTorque = e.FrictionTorque(400.0f) + e.DriveTorque(400.0f) * pm;
    // The step must leave the twist so that the spring passes on exactly the engine's torque;
    // otherwise the clutch would jolt on the next update.
    EXPECT_NEAR(e.UpdateClutchTorque(), engineTorque, std::fabs(engineTorque) * 1e-3f);
  }
}

TEST(EngineModel, TurboSpinsUpWithTheEngineAndOnlyDragsAtFullBoost) {
  Engine e;
  e.flags = ENGINE_FLAG_TURBO;
  e.ApplyClassLimits(0);
  e.Start();
  e.speed = 500.0f;
  e.throttle = 1.0f;
  e.driveRatio = 0.0f;
  e.StepFree(0.01f);
  EXPECT_GT(e.turboSpeed, 0.0f);  // from rest, driven by the exhaust
  float before = e.turboSpeed;
  e.StepFree(0.01f);
  EXPECT_GT(e.turboSpeed, before);

  // At or above the maximum boost the waste gate is fully open.
  for (float spin : {TURBO_REFERENCE_SPEED, 1.2f * TURBO_REFERENCE_SPEED}) {
    SCOPED_TRACE(spin);
    e.turboSpeed = spin;
    e.speed = 500.0f;
    e.StepFree(0.01f);
    const float drag = e.turboDrag * spin;
    // With the gate open the exhaust adds nothing, so only drag changes the turbo speed, scaled by
    // the factor 3000.
    EXPECT_FLOAT_EQ(e.turboSpeed, spin + 0.01f * 3000.0f * (-drag) / e.turboInertia);
    // The boost follows the turbo speed from before the drag was applied, and it is not capped: at
    // 1.2 times the reference speed it is 1.2 times the maximum boost.
    EXPECT_FLOAT_EQ(e.boost, e.maximumBoost * spin / TURBO_REFERENCE_SPEED);
  }

  // Not turbocharged: the turbo state never moves.
  Engine plain;
  plain.ApplyClassLimits(0);
  plain.Start();
  plain.throttle = 1.0f;
  plain.StepFree(0.01f);
  EXPECT_EQ(plain.turboSpeed, 0.0f);
  EXPECT_EQ(plain.boost, 0.0f);
}

TEST(EngineModel, RevDialRangeMassAndBlockSize) {
  DerivedEngine d;
  Engine& e = d.engine;
  e.maximumSpeed = 733.0f;  // 6999.6 rpm
  // The array is filled with -7 to show which entries are written. Just below 7000 rpm, entry 0
  // becomes 7 and entry 2 becomes 6, while entry 1 keeps the caller's value.
  int32_t dial[3] = {-7, -7, -7};
  e.GetRevDialRange(dial);
  EXPECT_EQ(dial[0], 7);
  EXPECT_EQ(dial[1], -7);
  EXPECT_EQ(dial[2], 6);
  EXPECT_FLOAT_EQ(e.GetMass(), 140.0f);

  // The block is sized by the cube root of the whole displacement, about 14.1 here, not of one
  // cylinder. An inline engine comes out at about 0.23 by 0.48 by 0.25.
  const float c = SimPow(2800.0f, 0.333333f);
  struct Case {
    int layout;
    int swap;
    float x, y, z;
  };
  // Layout 7 is outside the table and gets the size of layout 0. The swap exchanges the first two
  // sizes and leaves the third alone.
  const Case cases[] = {
      {0, 0, 0.016f, 0.034f, 0.018f}, {1, 0, 0.032f, 0.026f, 0.012f}, {2, 0, 0.024f, 0.026f, 0.016f},
      {7, 0, 0.016f, 0.034f, 0.018f}, {2, 1, 0.026f, 0.024f, 0.016f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layout * 10 + k.swap);
    e.layout = k.layout;
    float size[3];
    e.GetBlockSize(size, k.swap);
    EXPECT_FLOAT_EQ(size[0], k.x * c);
    EXPECT_FLOAT_EQ(size[1], k.y * c);
    EXPECT_FLOAT_EQ(size[2], k.z * c);
  }
}
