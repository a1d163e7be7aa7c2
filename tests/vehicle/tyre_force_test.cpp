// The tyre force model on a one-wheel rig: contact and load, the sticky
// contact, the slip curves and their blend, spin and suspension, the coarse
// mode against the fine mode, and repeatability.
#include <gtest/gtest.h>
#include "base/sim_math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tyre_rig.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/tyre_curves.h"
#include "vehicle/tyre_force.h"

namespace {


// The tyre curves and the grip table are shared tables filled at run time. Filling them before
// each test keeps the tests independent of the order they run in.
class TyreForceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTyreCurves();
    InitGripTable();
  }
};

// Gravity is stored signed, negative for down, so it is negated here to give a positive load in
// newtons.
float Weight(const TyreRig& rig) { return (rig.bodyMass + rig.wheel.mass) * -rig.gravity; }

bool Finite(const FloatVec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One fine call on a wheel without suspension travel.
void CallOnce(TyreRig* rig, float torque = 0.0f) {
  // The step of 0.0005 s is passed together with its reciprocal, 2000; change both or neither. The
  // force function is called directly instead of through the rig's SubStep, so a test that wants
  // the mount to move has to move it.
  TyreForce(&rig->wheel, &rig->axle, rig->R, rig->mount, torque, &rig->aligning, 0, 1, 0.0005f, 2000.0f,
            rig->gravity, 0, 0.0005f * 50.0f / rig->bodyMass);
}

TEST_F(TyreForceTest, NoContactGivesOnlyTheWheelsWeightAndResetsTheTread) {
  struct Case {
    const char* name;
    int contactFound;
    float height;  // of the tyre's lowest point above the ground, m
  } cases[] = {{"no contact found", 0, -0.02f}, {"above the ground", 1, 0.05f}};
  // The first case sits 2 cm into the ground with no contact found, so the flag must win over the
  // height. The second has a contact but hangs 5 cm clear of it.
  for (const Case& c : cases) {
    TyreRig rig;
    rig.wheel.contactFound = c.contactFound;
    rig.mount.z = rig.axle.tyreRadius + c.height;
    // Leftovers of an earlier contact are planted here, so the zeros checked below show a real
    // reset and not just the initial values.
    rig.wheel.deflection = {0.01f, 0.02f, 0.0f};
    rig.wheel.lateralDeflection = 0.02f;
    rig.wheel.penetration = 0.01f;
    rig.wheel.angularVelocity = 5.0f;
    TyreForce(&rig.wheel, &rig.axle, rig.R, rig.mount, 0.0f, &rig.aligning, 1, 1, 0.0005f, 2000.0f, -9.81f, 0,
              0.0001f);
    const Wheel& w = rig.wheel;
    EXPECT_EQ(w.force.x, 0.0f) << c.name;
    EXPECT_EQ(w.force.y, 0.0f) << c.name;
    EXPECT_FLOAT_EQ(w.force.z, -9.81f * w.mass) << c.name;
    EXPECT_EQ(w.inContact, 0) << c.name;
    EXPECT_EQ(w.penetration, 0.0f) << c.name;
    EXPECT_EQ(w.lateralDeflection, 0.0f) << c.name;
    EXPECT_EQ(w.deflection.x, 0.0f) << c.name;
    // With no penetration there is no contact pressure to look up, and the factor falls back to
    // the inflation pressure.
    EXPECT_EQ(w.contactSizeFactor, rig.axle.tyrePressure) << c.name;
    EXPECT_EQ(w.anchorPoint.z, w.contactCentre.z) << c.name;
    EXPECT_NEAR(w.contactCentre.z, c.height, 1e-6f) << c.name;
    EXPECT_EQ(w.angularVelocity, 5.0f) << c.name;  // no torque, no tread
  }
}

TEST_F(TyreForceTest, CoarseWheelLeavingTheGroundHangsUnloaded) {
  TyreRig rig;
  rig.coarse = true;
  rig.Run(1.0f, 0.0f);
  // The suspension must be compressed beforehand, otherwise the zero compression checked after the
  // lift would prove nothing.
  ASSERT_GT(rig.wheel.compression, 0.01f);
  rig.mount.z += 0.5f;  // over a crest
  rig.SubStep(0.0f);
  const Wheel& w = rig.wheel;
  EXPECT_EQ(w.inContact, 0);
  EXPECT_EQ(w.compression, 0.0f);
  EXPECT_EQ(w.force.x, 0.0f);
  EXPECT_EQ(w.force.y, 0.0f);
  EXPECT_FLOAT_EQ(w.force.z, -9.81f * w.mass);
}

TEST_F(TyreForceTest, LoadAndFrictionLimitFollowTheContactTables) {
  // Penetrations below the first step, between steps and beyond the table.
  const float fractions[] = {0.5f, 3.5f, 70.0f};
  // The starting values make the first comparison pass: with grip 1.2 the factor cannot exceed 1.2
  // x 4 / 3.5, about 1.37, which is well below 10.
  float previousLoad = 0.0f, previousMu = 10.0f;
  for (float steps : fractions) {
    TyreRig rig(1.2f);
    const Axle& a = rig.axle;
    const float p = steps * a.radiusStep;
    rig.mount.z = a.tyreRadius - p;
    CallOnce(&rig);
    const Wheel& w = rig.wheel;
    float area, pressure;
    // Table entry i belongs to a penetration of i + 1 steps. Half a step therefore blends from
    // zero area and inflation pressure towards entry 0, 3.5 steps lies midway between entries 2
    // and 3, and 70 steps holds the last entry, 63.
    if (steps < 1.0f) {
      area = steps * a.contactArea[0];
      pressure = a.tyrePressure + (a.contactPressure[0] - a.tyrePressure) * steps;
    } else if (steps < 64.0f) {
      area = 0.5f * (a.contactArea[2] + a.contactArea[3]);
      pressure = 0.5f * (a.contactPressure[2] + a.contactPressure[3]);
    } else {
      area = a.contactArea[63];
      pressure = a.contactPressure[63];
    }
    const float load = area * pressure;  // no sideways bulge: pressure factor = pressure
    const float K = a.aspectRatio * a.rimRadius * a.tyreWidth * a.tyreWidth * 1.2e6f;
    // The factor falls as load grows: it is 1.2 x 4 / 3.5 at no load and drops to exactly the
    // surface grip, 1.2, where the load is half of K.
    const float mu = 1.2f * 4.0f / (load / K + 3.5f);
    EXPECT_EQ(w.inContact, 1) << steps;
    EXPECT_NEAR(w.penetration, p, 1e-6f) << steps;
    EXPECT_NEAR(w.verticalLoad, load, load * 1e-4f) << steps;  // first contact: no damping load
    EXPECT_NEAR(w.loadGripFactor, mu, 1e-4f) << steps;
    EXPECT_NEAR(w.frictionLimit, load * mu, load * 1e-4f) << steps;
    EXPECT_NEAR(w.force.z, load - 9.81f * w.mass, load * 1e-4f) << steps;
    // More load, less grip per newton.
    EXPECT_GT(w.verticalLoad, previousLoad);
    EXPECT_LT(w.loadGripFactor, previousMu);
    previousLoad = w.verticalLoad;
    previousMu = w.loadGripFactor;
  }
}

TEST_F(TyreForceTest, PenetratingFurtherAddsTheDampingLoad) {
  TyreRig rig;
  const float d = rig.axle.radiusStep;
  rig.mount.z = rig.axle.tyreRadius - 2.0f * d;
  CallOnce(&rig);
  const float first = rig.wheel.verticalLoad;
  // The first call established the contact, so this extra 0.1 mm counts as movement over one step:
  // 0.0001 x 2000 = 0.2 m/s, which times sizeTerm is the damping load.
  rig.mount.z -= 0.0001f;
  CallOnce(&rig);
  const Wheel& w = rig.wheel;
  // Taking the damping share off leaves the spring part. It has to rise with the deeper contact,
  // but by less than a tenth for so small a movement.
  const float spring = w.verticalLoad - 0.0001f * rig.axle.sizeTerm * 2000.0f;
  EXPECT_GT(w.verticalLoad, first + 0.0001f * rig.axle.sizeTerm * 2000.0f * 0.99f);
  EXPECT_GT(spring, first);
  EXPECT_LT(spring, first * 1.1f);
}

TEST_F(TyreForceTest, AtRestItSettlesUnderTheWeightAndDoesNotCreep) {
  for (int coarse = 0; coarse < 2; ++coarse) {
    TyreRig rig;
    rig.coarse = coarse != 0;
    rig.Run(2.0f, 0.0f);
    const Wheel& w = rig.wheel;
    EXPECT_EQ(w.inContact, 1) << coarse;
    EXPECT_NEAR(w.verticalLoad, Weight(rig), Weight(rig) * 0.02f) << coarse;
    // Compression strictly inside the travel means the spring carries the body, not an end stop.
    EXPECT_GT(w.compression, 0.0f) << coarse;
    EXPECT_LT(w.compression, w.maximumTravel) << coarse;
    // Drift is measured from the settled position, so the sinking of the first two seconds does
    // not count as creep.
    const FloatVec settled = rig.mount;
    rig.Run(10.0f, 0.0f);
    EXPECT_NEAR(rig.mount.x, settled.x, 1e-4f) << coarse;
    EXPECT_NEAR(rig.mount.y, settled.y, 1e-4f) << coarse;
    EXPECT_NEAR(rig.mount.z, settled.z, 1e-3f) << coarse;
    EXPECT_EQ(rig.wheel.angularVelocity, 0.0f) << coarse;
  }
}

TEST_F(TyreForceTest, StickyContactHoldsASideForceUntilTheFrictionLimit) {
  TyreRig rig;
  rig.Run(2.0f, 0.0f);
  const float limit = rig.wheel.frictionLimit;
  // Guards the test against passing emptily: with a limit near zero the side force would be
  // negligible as well.
  ASSERT_GT(limit, 1000.0f);

  // Half the limit: the tread deflects by F / k and holds.
  const FloatVec side{0.5f * limit, 0.0f, 0.0f};
  rig.Run(1.0f, 0.0f, side);
  const float held = rig.mount.x;
  EXPECT_GT(held, 0.0f);
  EXPECT_LT(held, 0.01f);
  // The deflection has the opposite sign to the push because the tread stays behind while the body
  // moves, and its size is force over sidewall stiffness.
  EXPECT_NEAR(rig.wheel.lateralDeflection, -0.5f * limit / rig.axle.sidewallStiffness, 2e-4f);
  EXPECT_EQ(rig.wheel.limitedSlip, 0.0f);
  rig.Run(5.0f, 0.0f, side);
  EXPECT_NEAR(rig.mount.x, held, 1e-4f);

  // Beyond the limit the contact slides and the body runs away.
  rig.Run(1.0f, 0.0f, FloatVec{1.3f * limit, 0.0f, 0.0f});
  EXPECT_GT(rig.mount.x, 0.5f);
  // A sliding sticky contact has no slip of its own to report, so it shows twice the peak slip,
  // whereas a holding one shows 0.
  EXPECT_EQ(rig.wheel.limitedSlip, 2.0f * rig.wheel.peakSlip);
  EXPECT_NEAR(-rig.wheel.force.x, rig.wheel.frictionLimit, rig.wheel.frictionLimit * 0.02f);
}

TEST_F(TyreForceTest, LockedWheelSlidesWithTheKineticForceAndHeatsOnHighGrip) {
  struct Case {
    float grip;
    bool heats;
  } cases[] = {{1.45f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    TyreRig rig(c.grip);
    rig.Run(2.0f, 0.0f);
    rig.moveY = false;  // the body keeps 10 m/s forward
    rig.velocity.y = 10.0f;
    for (int i = 0; i < 400; ++i) {
      // The sub-step updates the wheel's spin, so the lock has to be renewed before every one or
      // the road would turn the wheel again.
      rig.wheel.angularVelocity = 0.0f;  // brakes locked
      rig.SubStep(0.0f);
    }
    const Wheel& w = rig.wheel;
    EXPECT_NEAR(-w.force.y, w.frictionLimit, w.frictionLimit * 0.02f) << c.grip;
    EXPECT_NEAR(w.frictionLimit, w.verticalLoad * w.loadGripFactor, w.frictionLimit * 0.05f) << c.grip;
    EXPECT_EQ(w.limitedSlip, 2.0f * w.peakSlip) << c.grip;
    // Comparing two booleans covers both directions: the tyre must warm at grip 1.45 and must stay
    // at or below the threshold at 1.0.
    EXPECT_EQ(w.tyreHeat > 20.5f, c.heats) << c.grip << " heat " << w.tyreHeat;
  }
}

TEST_F(TyreForceTest, DriveTorqueBelowThePeakRollsAndAboveItSpinsTheWheel) {
  struct Case {
    float share;  // of the torque that the friction limit can carry
    bool spins;
  } cases[] = {{0.8f, false}, {1.4f, true}};
  for (const Case& c : cases) {
    TyreRig rig;
    rig.Run(2.0f, 0.0f);
    const float r = rig.axle.tyreRadius;
    // Rolling without slip, the tread force F accelerates the body by F/m and the wheel by F/(m
    // r), so the torque needed is F r + I F/(m r). The share scales this, hence a share of 0.8
    // should ask for 0.8 of the friction limit.
    const float torque = c.share * rig.wheel.frictionLimit *
                         (r + rig.wheel.rotationalInertia / (rig.bodyMass * r));
    float maxSlip = 0.0f;
    for (int i = 0; i < 3000; ++i) {
      rig.SubStep(torque);
      // The largest slip of the whole run is kept, so a brief break of traction fails the rolling
      // case even if the wheel recovers.
      maxSlip = std::fmax(maxSlip, rig.wheel.limitedSlip / rig.wheel.peakSlip);
    }
    const Wheel& w = rig.wheel;
    EXPECT_GT(w.angularVelocity, 2.0f * kPi) << c.share;
    EXPECT_GT(rig.velocity.y, 2.0f) << c.share;
    // The angle is kept within 16 turns either way, so it does not grow without bound and lose
    // float precision.
    EXPECT_LE(std::fabs(w.rotationAngle), 32.0f * kPi) << c.share;
    if (c.spins) {
      EXPECT_EQ(w.limitedSlip, 2.0f * w.peakSlip);
      // A spinning wheel ends on the flat tail of curve A, where the force has dropped from 1 to
      // 0.8.
      EXPECT_NEAR(w.normalisedForce, 0.8f, 0.01f);
      EXPECT_GT(w.angularVelocity * r, 1.3f * rig.velocity.y);
    } else {
      EXPECT_LT(maxSlip, 1.0f);
      EXPECT_GT(w.limitedSlip, 0.2f * w.peakSlip);
      EXPECT_NEAR(w.normalisedForce, c.share, 0.08f);
      EXPECT_NEAR(w.force.y, c.share * w.frictionLimit, 0.08f * w.frictionLimit);
    }
  }
}

// Rolling at 20 m/s (backwards for a negative speed) with the wheel held at
// a braking slip of a multiple of the peak slip; the steady normalised
// force, on either curve.
float SteadyForceAtSlip(TyreRig* rig, float multiple, int steps, float speed = 20.0f) {
  // The load has to be steady before the speed is imposed, because the peak slip used below
  // depends on the contact.
  rig->Run(rig->coarse ? 2.0f : 1.0f, 0.0f);
  rig->moveY = false;
  rig->velocity.y = speed;
  const float r = rig->axle.tyreRadius;
  for (int i = 0; i < steps; ++i) {
    // Slip is measured against the tread speed: v / (w r) - 1 equals multiple x peakSlip. With a
    // peak slip of 0.2 and a multiple of 0.5, 20 m/s gives a tread speed of 18.2 m/s. The peak
    // slip is read afresh each time as it can change between sub-steps, and a negative speed turns
    // the wheel backwards with the same slip.
    rig->wheel.angularVelocity = speed / (r * (1.0f + multiple * rig->wheel.peakSlip));
    rig->SubStep(0.0f);
  }
  return rig->wheel.normalisedForce;
}

// A multiple of 1 falls on a curve's knee and 2 on its end: 1.0 and 0.8 on surface 0 (curve A),
// 0.85 and 1.0 on surface 2 (curve B). Half way to the knee of curve A, a cubic with starting
// slope 2 and a level top gives 2/8 + 1/2 = 0.75.
TEST_F(TyreForceTest, SlipCurvesShapeTheForceOnEachSurface) {
  struct Case {
    int surface;
    float multiple;
    float force;
    float speed;  // m/s along +y
  } cases[] = {{0, 0.5f, 0.75f, 20.0f}, {0, 1.0f, 1.0f, 20.0f},  {0, 2.0f, 0.8f, 20.0f},
               {0, 4.0f, 0.8f, 20.0f},  {2, 1.0f, 0.85f, 20.0f}, {2, 2.0f, 1.0f, 20.0f},
               {2, 4.0f, 1.0f, 20.0f},  {0, 1.0f, 1.0f, -20.0f}, {0, 0.5f, 0.75f, -8.0f}};
  for (const Case& c : cases) {
    TyreRig rig(1.0f, c.surface);
    const float v = SteadyForceAtSlip(&rig, c.multiple, 2000, c.speed);
    EXPECT_NEAR(v, c.force, 0.03f) << c.surface << " x" << c.multiple;
    const Wheel& w = rig.wheel;
    // Braking: the force opposes the motion.
    const float against = c.speed > 0.0f ? -w.force.y : w.force.y;
    EXPECT_NEAR(against, v * w.frictionLimit, 0.03f * w.frictionLimit) << c.surface << " x" << c.multiple;
    EXPECT_NEAR(w.force.x, 0.0f, 0.01f * w.frictionLimit);
    // On curve B the force still climbs after the knee and is greatest at twice the peak slip, so
    // the value for the driving aids is doubled there.
    EXPECT_FLOAT_EQ(w.peakSlipForAids, c.surface == 0 ? w.peakSlip : 2.0f * w.peakSlip);
  }
}

TEST_F(TyreForceTest, CoarseModeAgreesWithFineModeInSteadyState) {
  TyreRig fine, coarse;
  coarse.coarse = true;
  // Half the peak slip lies on the rising part of the curve, where a difference in slip between
  // the modes shows up in the force. On the flat tail it would be hidden.
  const float vf = SteadyForceAtSlip(&fine, 0.5f, 4000);
  const float vc = SteadyForceAtSlip(&coarse, 0.5f, 200);
  EXPECT_NEAR(coarse.wheel.verticalLoad, fine.wheel.verticalLoad, fine.wheel.verticalLoad * 0.03f);
  EXPECT_NEAR(coarse.wheel.frictionLimit, fine.wheel.frictionLimit, fine.wheel.frictionLimit * 0.03f);
  EXPECT_NEAR(vc, vf, 0.03f);
  EXPECT_NEAR(coarse.wheel.force.y, fine.wheel.force.y, std::fabs(fine.wheel.force.y) * 0.05f);
}

TEST_F(TyreForceTest, SlipModelEntersBetweenTheTwoWheelSpeeds) {
  // The same contact at wheel speeds across the blend: the sticky result
  // has normalised force 1, the slip result the curve's value.
  struct Case {
    float speed;
    float slipWeight;
  } cases[] = {{0.5f * kPi, 0.0f}, {kPi, 0.0f}, {1.5f * kPi, 0.5f}, {2.0f * kPi, 1.0f}, {4.0f * kPi, 1.0f}};
  for (const Case& c : cases) {
    TyreRig rig;
    rig.Run(1.0f, 0.0f);
    // A slip is never negative, so -1 serves as a marker: if it survives the call, the slip model
    // was not evaluated.
    rig.wheel.combinedSlip = -1.0f;
    rig.wheel.angularVelocity = c.speed;
    CallOnce(&rig);
    const Wheel& w = rig.wheel;
    // The slip model already runs at exactly pi rad/s, although its weight there is still 0. The
    // weight then rises linearly to 1 at 2 pi, so 1.5 pi gives 0.5 x 0.8 + 0.5 x 1 = 0.9.
    const bool slipEvaluated = c.speed >= kPi;
    EXPECT_EQ(w.combinedSlip >= 0.0f, slipEvaluated) << c.speed;
    // Standing still, the tread of a turning wheel slips completely: the
    // slip result is the curve at twice the peak slip, 0.8.
    EXPECT_NEAR(w.normalisedForce, c.slipWeight * 0.8f + (1.0f - c.slipWeight) * 1.0f, 1e-4f) << c.speed;
  }
}

TEST_F(TyreForceTest, WithoutGripThePeakSlipFloorKeepsEverythingFinite) {
  TyreRig rig(0.0f);
  rig.Run(0.5f, 0.0f);
  rig.wheel.angularVelocity = 30.0f;
  rig.Run(0.5f, 200.0f);
  const Wheel& w = rig.wheel;
  EXPECT_EQ(w.frictionLimit, 0.0f);
  // The friction limit is 0 here, so the peak slip rests on its floor of 0.001. That keeps it
  // usable as a divisor.
  EXPECT_EQ(w.peakSlip, 0.001f);
  EXPECT_TRUE(Finite(w.force));
  EXPECT_TRUE(Finite(w.deflection));
  EXPECT_TRUE(std::isfinite(w.angularVelocity));
  EXPECT_NEAR(w.force.y, 0.0f, 1e-3f);
}

TEST_F(TyreForceTest, SuspensionStaysWithinItsTravelAndRateLimit) {
  struct Case {
    bool coarse;
    float drop;       // m above the ground
    float downSpeed;  // m/s
  } cases[] = {{false, 0.3f, 0.0f}, {false, 0.05f, 25.0f}, {true, 0.3f, 0.0f}, {true, 0.05f, 4.0f}};
  // (The coarse load stops growing at full travel, so a hard landing there
  // is left to the body's own contacts.)
  for (const Case& c : cases) {
    TyreRig rig;
    rig.coarse = c.coarse;
    rig.mount.z = rig.axle.tyreRadius + c.drop;
    rig.velocity.z = -c.downSpeed;
    float maxRate = 0.0f;
    // The count comes from the rig's own step, so both modes simulate the same ten seconds and
    // have time to settle for the load check at the end.
    const int steps = static_cast<int>(10.0f / rig.Step());
    for (int i = 0; i < steps; ++i) {
      rig.SubStep(0.0f);
      const Wheel& w = rig.wheel;
      ASSERT_GE(w.compression, 0.0f) << c.coarse;
      ASSERT_LE(w.compression, w.maximumTravel) << c.coarse;
      ASSERT_LE(std::fabs(w.compressionRate), 16.0f) << c.coarse;
      maxRate = std::fmax(maxRate, std::fabs(w.compressionRate));
    }
    // Only the 25 m/s landing is faster than the rate limit. Requiring exactly 16 there proves
    // that the clamp was reached, since the upper bound alone would also hold if it never acted.
    if (!c.coarse && c.downSpeed > 16.0f) {
      EXPECT_EQ(maxRate, 16.0f);
    }
    EXPECT_NEAR(rig.wheel.verticalLoad, Weight(rig), Weight(rig) * 0.02f) << c.coarse << " " << c.drop;
  }
}

TEST_F(TyreForceTest, FrontWheelsAddAligningTorqueAndRearWheelsDoNot) {
  for (int axleIndex = 0; axleIndex < 2; ++axleIndex) {
    TyreRig rig;
    rig.wheel.axleIndex = axleIndex;
    rig.Run(1.0f, 0.0f);
    // Rolling forward with the wheel steered: the lateral force acts behind
    // the pivot once the contact centre trails it.
    rig.moveY = false;
    rig.velocity.y = 10.0f;
    rig.wheel.steerAngle = 0.05f;
    // The contact centre starts 3 cm behind the pivot, which gives the lateral force a lever arm
    // about the steering axis.
    rig.wheel.centreOffset = {0.0f, -0.03f, -rig.axle.tyreRadius};
    for (int i = 0; i < 400; ++i) {
      rig.wheel.angularVelocity = 10.0f / rig.axle.tyreRadius;
      // The force function adds to this total, so it is cleared before each sub-step and the value
      // checked afterwards belongs to the last one alone. Axle 0 must leave it untouched.
      rig.aligning = 0.0f;
      rig.SubStep(0.0f);
    }
    if (axleIndex == 0) {
      EXPECT_EQ(rig.aligning, 0.0f);
    } else {
      EXPECT_NE(rig.aligning, 0.0f);
      EXPECT_TRUE(std::isfinite(rig.aligning));
    }
  }
}

TEST_F(TyreForceTest, ABodyUnderTheWheelReceivesTheOppositeImpulse) {
  TyreRig rig;
  rig.Run(1.0f, 0.0f);
  BoxBody ground;
  // Positions are 16.16 fixed point, so 65536 is 1 m. With the hit at the origin, the body's
  // centre lies 1 m ahead of the contact.
  ground.position = FixedVec{0, 65536, 0};
  rig.wheel.contactRay.partner = &ground;
  rig.wheel.contactRay.hit = FixedVec{0, 0, 0};
  CallOnce(&rig);
  // The ground takes the tread's reaction: the force without the wheel's own weight.
  FloatVec f = rig.wheel.force;
  f.z -= rig.gravity * rig.wheel.mass;
  // The impulse is the reversed force times the step of 0.0005 s that CallOnce uses.
  EXPECT_FLOAT_EQ(ground.impulse.x, -0.0005f * f.x);
  EXPECT_FLOAT_EQ(ground.impulse.z, -0.0005f * f.z);
  // Arm (0, -1, 0) from the body's position: -(arm x h f) = h (f.z, 0, -f.x).
  EXPECT_NEAR(ground.angularImpulse.x, 0.0005f * f.z, 1e-3f);
  EXPECT_NEAR(ground.angularImpulse.z, -0.0005f * f.x, 1e-3f);
}

TEST_F(TyreForceTest, RollingTreadRelaxesItsDeflection) {
  // A wheel rolling slowly (sticky range) with the ground moving under it
  // at the tread's own speed: the deflection decays by the rolled angle.
  for (float w : {4.0f, -4.0f}) {
    TyreRig rig;
    rig.Run(1.0f, 0.0f);
    const float h = 0.01f;
    const float r = rig.axle.tyreRadius;
    const FloatVec D{0.0005f, 0.001f, 0.0f};
    rig.wheel.deflection = D;
    // The anchor and the deflection describe the same stretch, so both are set; changing only one
    // would leave the tread state inconsistent.
    rig.wheel.anchorPoint = rig.wheel.contactCentre + D;
    rig.wheel.angularVelocity = w;
    FloatVec pivot = rig.mount;
    // This call runs without suspension travel, so the compression is added by hand to put the
    // wheel's centre at its settled height.
    pivot.z += rig.wheel.compression;
    // The pivot advances by exactly the distance rolled, w r h. The movement then adds no stretch,
    // and only the relaxation changes the deflection.
    pivot.y += w * r * h;
    TyreForce(&rig.wheel, &rig.axle, rig.R, pivot, 0.0f, nullptr, 0, 1, h, 1.0f / h, -9.81f, 0, 0.0f);
    // At 4 rad/s over 10 ms the wheel turns 0.04 rad, so a deflection of 0.001 should fall to
    // 0.00096. The absolute value makes rolling backwards relax it equally.
    const float theta = std::fabs(w * h);
    EXPECT_NEAR(rig.wheel.longitudinalDeflection, D.y * (1.0f - theta), 2e-6f) << w;
    EXPECT_NEAR(rig.wheel.lateralDeflection, D.x * (1.0f - theta), 2e-6f) << w;
  }
}

TEST_F(TyreForceTest, CamberPushesTheTyreTowardsItsLean) {
  for (float camber : {0.1f, -0.1f}) {
    TyreRig rig;
    rig.wheel.spinAxis = {std::cos(camber), 0.0f, -std::sin(camber)};
    rig.Run(1.0f, 0.0f);
    // Both directions are held so that the body cannot respond to the camber force; a sideways
    // drift would add a slip of its own and blur the result.
    rig.moveX = false;
    rig.moveY = false;
    rig.velocity.y = 20.0f;
    for (int i = 0; i < 2000; ++i) {
      rig.wheel.angularVelocity = 20.0f / rig.axle.tyreRadius;
      rig.SubStep(0.0f);
    }
    EXPECT_NEAR(rig.wheel.camberSine, -std::sin(camber), 1e-3f);
    // Multiplying by the camber folds both signs into one check: the side force must point towards
    // the lean and exceed 2% of the friction limit.
    EXPECT_GT(rig.wheel.force.x * camber, 0.02f * rig.wheel.frictionLimit * std::fabs(camber)) << camber;
  }
}

// With inertia 1.2, 120 N m over 10 ms changes the speed by 1 rad/s. The braking case would go
// from 1 to about -40.7 and is stopped at 0. In coarse mode pi rad/s halves the torque, giving
// 0.5, while at 10 rad/s the factor is capped at 1 and the full change applies.
TEST_F(TyreForceTest, SpinStopsAtZeroAndCoarseModeDampsSlowWheels) {
  struct Case {
    bool coarse;
    float speed;     // rad/s before the call
    float torque;    // N m
    float expected;  // rad/s after one call of 10 ms in the air (inertia 1.2)
  } cases[] = {
      {false, 1.0f, -5000.0f, 0.0f},    // braking through 0 stops there
      {false, -1.0f, 5000.0f, 0.0f},
      {false, 0.0f, 120.0f, 1.0f},      // a stopped wheel may start
      {false, 0.0f, -120.0f, -1.0f},
      {true, 0.0f, 120.0f, 0.0f},       // coarse: torque scaled by |w| / 2 pi
      {true, 3.14159265f, 120.0f, 3.14159265f + 0.5f},
      {true, 10.0f, 120.0f, 11.0f},
  };
  for (const Case& c : cases) {
    TyreRig rig;
    rig.mount.z = 2.0f;
    rig.wheel.angularVelocity = c.speed;
    if (c.coarse) {
      TyreForceCoarse(&rig.wheel, &rig.axle, rig.R, rig.mount, c.torque, 0, 1, 0.01f, 100.0f, -9.81f, 0, 0.0f);
    } else {
      TyreForce(&rig.wheel, &rig.axle, rig.R, rig.mount, c.torque, nullptr, 0, 1, 0.01f, 100.0f, -9.81f, 0, 0.0f);
    }
    EXPECT_NEAR(rig.wheel.angularVelocity, c.expected, 1e-5f) << c.coarse << " " << c.speed << " " << c.torque;
  }
}

TEST_F(TyreForceTest, CoarseDeflectionRelaxesAFifthPerStep) {
  TyreRig rig;
  rig.coarse = true;
  SteadyForceAtSlip(&rig, 0.5f, 200);
  const float steady = rig.wheel.longitudinalDeflection;
  // The value is a divisor below, so it must be clearly away from zero. Braking makes it negative.
  ASSERT_LT(steady, -1e-4f);
  rig.wheel.deflection = {0.0f, 0.0f, 0.0f};
  // Repeats the wheel speed set by SteadyForceAtSlip, so the deflection heads for the same steady
  // value and one step from zero must recover a fifth of it.
  rig.wheel.angularVelocity = 20.0f / (rig.axle.tyreRadius * (1.0f + 0.5f * rig.wheel.peakSlip));
  rig.SubStep(0.0f);
  EXPECT_NEAR(rig.wheel.longitudinalDeflection / steady, 0.2f, 0.01f);
}

TEST_F(TyreForceTest, SidewaysDeflectedTreadPressesInLessAtHigherPressure) {
  const float a0 = 0.0f;
  struct Case {
    float lateral;  // m of sideways deflection before the call
  } cases[] = {{0.0f}, {0.03f}, {1.0f}};  // the last beyond the sidewall: the root is clamped
  float previousPenetration = 1.0f, previousFactor = 0.0f;
  for (const Case& c : cases) {
    TyreRig rig;
    const float gap = rig.axle.tyreRadius - rig.axle.rimRadius;
    rig.mount.z = rig.axle.tyreRadius - 0.2f;  // deep enough to stay in contact
    rig.wheel.lateralDeflection = c.lateral;
    CallOnce(&rig);
    const Wheel& w = rig.wheel;
    const float q = gap * gap - c.lateral * c.lateral;
    // The sidewall acts as a side of fixed length: bulging sideways by the deflection leaves a
    // height of sqrt(gap² - lateral²). For a gap of 0.1 m and 0.03 m sideways that is 0.0954 m, so
    // the tread presses in 4.6 mm less. Past the gap the root is held at 0.
    const float b = std::sqrt(q > a0 ? q : a0);
    EXPECT_NEAR(w.penetration, 0.2f - gap + b, 1e-5f) << c.lateral;
    EXPECT_LT(w.penetration, previousPenetration);
    EXPECT_TRUE(std::isfinite(w.contactSizeFactor)) << c.lateral;
    EXPECT_TRUE(Finite(w.force)) << c.lateral;
    // Once the deflection exceeds the sidewall, the factor only has to stay finite; its growth is
    // required only below that.
    if (c.lateral < gap) {
      EXPECT_GT(w.contactSizeFactor, previousFactor);
    }
    previousPenetration = w.penetration;
    previousFactor = w.contactSizeFactor;
  }
}

// The bits of every tyre state field after a scripted run.
uint64_t StateHash(const Wheel& w, const FloatVec& mount) {
  const float values[] = {w.force.x,        w.force.y,         w.force.z,       w.deflection.x,
                          w.deflection.y,   w.anchorPoint.x,   w.anchorPoint.y, w.angularVelocity,
                          w.rotationAngle,  w.tyreHeat,        w.peakSlip,      w.compression,
                          w.compressionRate, w.verticalLoad,   w.limitedSlip,   mount.x,
                          mount.y,          mount.z};
  uint64_t hash = 1469598103934665603ull;
  for (float v : values) {
    // The raw bits are mixed by XOR and multiply, in the manner of FNV-1a but a whole float at a
    // time. A difference in the last bit, or between 0 and -0, is therefore enough to change the
    // hash.
    hash ^= std::bit_cast<uint32_t>(v);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The script settles the wheel, drives it under a side push, brakes it and finally steers it
// against the opposite push, so contact, spin and slip all feed the hash. Each call builds its own
// rig, so nothing carries over from the previous run.
uint64_t ScriptedRun(bool coarse) {
  TyreRig rig(1.3f);
  rig.coarse = coarse;
  rig.Run(1.0f, 0.0f);
  rig.Run(2.0f, 900.0f, FloatVec{300.0f, 0.0f, 0.0f});
  rig.Run(1.0f, -1500.0f);
  rig.wheel.steerAngle = 0.1f;
  rig.Run(1.0f, 0.0f, FloatVec{-800.0f, 0.0f, 0.0f});
  return StateHash(rig.wheel, rig.mount);
}

// Two runs are compared with each other and not with a stored hash, so an intended change to the
// model does not break this test.
TEST_F(TyreForceTest, SameInputsGiveTheSameBits) {
  EXPECT_EQ(ScriptedRun(false), ScriptedRun(false));
  EXPECT_EQ(ScriptedRun(true), ScriptedRun(true));
}

}  // namespace
