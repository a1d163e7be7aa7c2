/*
 * Checks how a car turns a setup into the figures its physics uses, such as gear ratios, brake
 * torques, steering axes, tyre tables and aero coefficients. The first fixture loads model 0
 * afresh for each test; most of its tests edit a copy of a built-in setup, send it through
 * ApplyOwn, and read the clamped copy or the fields derived on the car. The kart and wing tests
 * load other models and call ApplySetupLimits themselves. The last test reads the class preset
 * table without a car.
 */
#include <cmath>
#include "base/sim_math.h"

#include "car_test_support.h"
#include "vehicle/physics_float_ops.h"

namespace {


class SetupApplication : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    ASSERT_EQ(LoadModel(&car, 0), 1);
  }
  // Applies the caller's setup s to the car, as a garage or a packet does.
  void ApplyOwn(CarSetup* s) {
    car.setup = *s;
    // An index of -1 marks the setup as the caller's; under a built-in index a lock beyond the
    // limit would pass unclamped. The result is copied back so that a test can read the clamped
    // values from s and apply them again.
    car.setupIndex = -1;
    car.ApplySetupLimits();
    *s = car.setup;
  }
  Car car;
};

TEST_F(SetupApplication, GearsAreMadeNonIncreasingAndBecomeTheForwardRatios) {
  CarSetup s = car.setups[0].setup;
  const uint16_t given[SETUP_GEAR_COUNT] = {40000, 50000, 30000, 35000, 10000, 0};
  // Each gear is capped by the capped one before it, so 50000 falls to 40000 and 35000 to 30000,
  // while 10000 and 0 already fall and stay.
  const uint16_t expected[SETUP_GEAR_COUNT] = {40000, 40000, 30000, 30000, 10000, 0};
  for (int i = 0; i < SETUP_GEAR_COUNT; ++i) s.gears[i] = given[i];
  ApplyOwn(&s);
  for (int i = 0; i < SETUP_GEAR_COUNT; ++i) {
    EXPECT_EQ(s.gears[i], expected[i]) << i;
    // Forward ratios start at slot 2, and 0 to 65534 spans 0.5 to 7.5: 40000 gives 0.5 + 7 x 40000
    // / 65534, about 4.77.
    EXPECT_FLOAT_EQ(car.gearRatios[2 + i], 0.5f + 7.0f * expected[i] / 65534.0f) << i;
  }
}

TEST_F(SetupApplication, UnsetGearsAreFilledOnceFromThePresentRatios) {
  CarSetup s = car.setups[0].setup;
  const float before[SETUP_GEAR_COUNT] = {car.gearRatios[2], car.gearRatios[3], car.gearRatios[4],
                                          car.gearRatios[5], car.gearRatios[6], car.gearRatios[7]};
  for (uint16_t& g : s.gears) g = SETUP_GEARS_UNSET;
  ApplyOwn(&s);
  for (int i = 0; i < SETUP_GEAR_COUNT; ++i) {
    EXPECT_NE(s.gears[i], SETUP_GEARS_UNSET);
    // One 16-bit step is 7 / 65534, about 0.00011, so the tolerance leaves room for rounding to
    // the setup value and back.
    EXPECT_NEAR(car.gearRatios[2 + i], before[i], 0.0002f) << i;
  }
  // A ratio beyond the range is clamped before it becomes a 16-bit value.
  car.gearRatios[2] = 9.0f;
  car.gearRatios[3] = NAN;
  // Marking the first gear alone refills the second too: its expected 0 comes from the NaN ratio,
  // while 9.0 is held at 7.5, which is 65534.
  s.gears[0] = SETUP_GEARS_UNSET;
  ApplyOwn(&s);
  EXPECT_EQ(s.gears[0], 65534);
  EXPECT_EQ(s.gears[1], 0);
}

TEST_F(SetupApplication, OnlyACallersSetupIsClampedToTheCarsLimits) {
  // A lock of 1 is above the limit of pi / 4, about 0.785, but index 0 names a built-in setup, so
  // it must survive. The same value is carried into s below and is clamped there.
  car.setups[0].setup.maxLock = 1.0f;
  car.setupIndex = 0;
  car.setup = car.setups[0].setup;
  car.ApplySetupLimits();
  EXPECT_EQ(car.setup.maxLock, 1.0f);

  CarSetup s = car.setups[0].setup;
  s.caster = 1.0f;
  s.scrubRadius = 0.5f;
  s.front.rideHeight = 2.0f;   // built-in front ride heights are 0.30 and 0.28
  s.rear.tyreType = 0;         // the hot hatch class allows 4..7
  s.front.toeIn = 1.0f;
  s.rear.diffSlipLimit = 50.0f;
  ApplyOwn(&s);
  EXPECT_FLOAT_EQ(s.maxLock, kPi / 4.0f);
  EXPECT_FLOAT_EQ(s.caster, 0.0833333f * kPi);
  EXPECT_FLOAT_EQ(s.scrubRadius, 0.04f);
  // The top is the middle of the built-in heights, 0.29, plus 0.1, so 2.0 comes down to 0.39.
  EXPECT_FLOAT_EQ(s.front.rideHeight, 0.29f + 0.1f);
  EXPECT_EQ(s.rear.tyreType, 4);
  EXPECT_FLOAT_EQ(s.front.toeIn, 0.005f * kPi);
  EXPECT_FLOAT_EQ(s.rear.diffSlipLimit, 10.0f);
  EXPECT_FLOAT_EQ(car.maxLock, kPi / 4.0f);
}

TEST_F(SetupApplication, EvenBalanceSplitsTheBrakeTorqueEqually) {
  car.bodyDensity = 40.0f;  // a heavier shell: a design load that admits 1000 N m
  CarSetup s = car.setups[0].setup;
  s.brakeTorque = 1000.0f;
  // 32767 is half of 65534; an even balance gives both axles the full 1000, not 500 each.
  s.brakeBalance = 32767;
  ApplyOwn(&s);
  float low, high;
  car.GetBrakeTorqueRange(&low, &high);
  // The range has to enclose 1000, or clamping would upset the equalities below whatever the
  // balance did.
  ASSERT_LT(low, 1000.0f);
  ASSERT_GT(high, 1000.0f);
  EXPECT_FLOAT_EQ(car.frontBrakeTorque, 1000.0f);
  EXPECT_FLOAT_EQ(car.rearBrakeTorque, 1000.0f);
  for (int i = 0; i < car.wheelCount; ++i) EXPECT_FLOAT_EQ(car.wheels[i].maximumBrakeTorque, 1000.0f);
  // A torque beyond the range is held at its top, built-in setup or not.
  s.brakeTorque = 1.0e6f;
  ApplyOwn(&s);
  EXPECT_FLOAT_EQ(s.brakeTorque, high);
}

TEST_F(SetupApplication, ClassValuesDriveAndGearSlots) {
  EXPECT_EQ(car.stiffness, 300000.0f);
  EXPECT_EQ(car.damping, 15000.0f);
  EXPECT_EQ(car.driveType, 2);      // the hot hatch class drives the front wheels
  EXPECT_EQ(car.gearSlotCount, 7);  // the class's highest
  EXPECT_FLOAT_EQ(car.drivetrainEfficiency, 0.85f);
  EXPECT_EQ(car.drivenWheelCount, 2);
  for (int i = 0; i < car.wheelCount; ++i) EXPECT_EQ(car.wheels[i].driven, car.wheels[i].axleIndex) << i;
  EXPECT_EQ(car.downforce, 0.0f);   // no wings in this class
  EXPECT_FLOAT_EQ(car.drag, 0.4f);
  // A transverse engine turning the default way lies along -x.
  EXPECT_EQ(car.engineAxis.x, -1.0f);
  EXPECT_EQ(car.engineAxis.y, 0.0f);
}

TEST_F(SetupApplication, SteeringAxesLeanWithInclinationExceptNearTheCentre) {
  CarSetup s = car.setups[0].setup;
  s.caster = 0.1f;
  s.inclination = 0.2f;
  car.wheels[2].position.x = 0.0f;
  ApplyOwn(&s);
  for (int i = 0; i < car.wheelCount; ++i) {
    const Wheel& w = car.wheels[i];
    if (!w.axleIndex) {
      EXPECT_EQ(w.steeringAxis.z, 1.0f);
      continue;
    }
    // Both sides lean towards the centre line, and caster tips the axis backwards. For a wheel at
    // x above 0.1, a = -0.2 gives an axis of about (-0.199, -0.098, 0.975).
    const float a = w.position.x > 0.1f ? -0.2f : (w.position.x < -0.1f ? 0.2f : 0.0f);
    EXPECT_NEAR(w.steeringAxis.x, std::sin(a), 1e-6f) << i;
    EXPECT_NEAR(w.steeringAxis.y, -std::sin(0.1f) * std::cos(a), 1e-6f) << i;
    EXPECT_NEAR(w.steeringAxis.z, std::cos(0.1f) * std::cos(a), 1e-6f) << i;
  }
  EXPECT_EQ(car.wheels[2].steeringAxis.x, 0.0f);
}

TEST_F(SetupApplication, TyreTablesRiseWithDeflectionAndStayFinite) {
  const Axle& a = car.axles[1];
  EXPECT_FLOAT_EQ(a.contactPressure[0], car.setup.front.tyrePressure);
  for (int k = 1; k < AXLE_CONTACT_STEPS; ++k) {
    EXPECT_GT(a.contactArea[k], a.contactArea[k - 1]) << k;
    EXPECT_GE(a.contactPressure[k], a.contactPressure[k - 1]) << k;
    EXPECT_TRUE(std::isfinite(a.contactPressure[k])) << k;
  }
  // Far beyond the rim the pressure stays and the area grows by 300000 s / p.
  const float s = a.radiusStep;
  EXPECT_FLOAT_EQ(a.contactPressure[63], a.contactPressure[62]);
  EXPECT_NEAR(a.contactArea[63] - a.contactArea[62], 300000.0f * s / a.contactPressure[63], 1e-5f);
}

TEST_F(SetupApplication, HullExtentsAndWheelOffsetsAreMeasuredFromTheCentreOfMass) {
  EXPECT_NEAR(car.halfWidth, 0.87f, 1e-4f);  // the object holds 16.16 positions
  EXPECT_NEAR(car.frontExtent, 2.02f - car.centre.y, 1e-5f);
  EXPECT_NEAR(car.rearExtent, 2.12f + car.centre.y, 1e-5f);
  EXPECT_FLOAT_EQ(car.wheelbase, 2.55f);
  for (int i = 0; i < car.wheelCount; ++i)
    EXPECT_FLOAT_EQ(car.wheels[i].centreOfMassOffset.y, car.wheels[i].position.y - car.centre.y);
}

TEST_F(SetupApplication, ApplySetupKeepsTheBodyWhereItIs) {
  const FixedVec before = car.position;
  const FloatVec centre = car.centre;
  // ApplySetup works out the centre of mass again and moves the position by the difference, so the
  // shell stays put: going from 0.5 to a centre of 0.1, say, would move the position by -0.4. The
  // tolerance is a little more than one 16.16 step, about 0.000015.
  car.centre = FloatVec{0.0f, 0.5f, 0.0f};  // as if the mass model had moved it
  car.ApplySetup();
  EXPECT_NEAR(static_cast<float>(car.position.y - before.y) / 65536.0f, centre.y - 0.5f, 2e-5f);
  EXPECT_NEAR(static_cast<float>(car.position.z - before.z) / 65536.0f, centre.z, 2e-5f);
}

using KartSetup = CarTest;

TEST_F(KartSetup, AKartTakesItsClassValuesAndLosesItsRearGeometry) {
  Car kart;
  ASSERT_EQ(LoadModel(&kart, 5), 1);  // the single-gear kart, made a hire kart
  // The class is changed after loading, so the limits must be applied again before the car shows
  // the new class's figures.
  kart.carClass = 6;
  kart.ApplySetupLimits();
  EXPECT_EQ(kart.isKart, 1);
  EXPECT_EQ(kart.stiffness, 75000.0f);
  EXPECT_EQ(kart.damping, 3750.0f);
  EXPECT_FLOAT_EQ(kart.drivetrainEfficiency, 0.9f);
  EXPECT_EQ(kart.setup.rear.toeIn, 0.0f);
  EXPECT_EQ(kart.setup.rear.camber, 0.0f);
  EXPECT_EQ(kart.setup.rear.diffSlipLimit, 0.0f);
  EXPECT_EQ(kart.setup.brakeBalance, 0);  // no balance in this class: rear brakes only
  EXPECT_EQ(kart.frontBrakeTorque, 0.0f);
  EXPECT_EQ(kart.gearSlotCount, 3);
}

TEST_F(KartSetup, WingsGiveDownforceAndDragInAClassWithAero) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 4), 1);  // class 4: aero scale 1
  CarSetup s = car.setups[0].setup;
  s.undertray = 65534;
  s.rearWing = 32767;
  s.frontWing = 0;
  car.setup = s;
  car.setupIndex = -1;
  car.ApplySetupLimits();
  // This is about 0.741. The undertray at 65534 gives all of it and the rear wing at 32767 half,
  // so downforce is 1.5 times it; drag is 0.3 plus half the downforce, about 0.856.
  const float full = 2.224908f * 0.333f;
  EXPECT_FLOAT_EQ(car.undertrayCoefficient, full);
  EXPECT_FLOAT_EQ(car.rearWingCoefficient, 0.5f * full);
  EXPECT_FLOAT_EQ(car.downforce, 1.5f * full);
  EXPECT_FLOAT_EQ(car.drag, 0.3f + 0.75f * full);
  EXPECT_LE(car.topSpeed, 200.0f);
}

TEST(CarClassTable, ClassesCarryTheirPresetsAndClassZeroStaysFinite) {
  InitCarClasses();
  EXPECT_STREQ(CarClassPresets[1].name, "touring car");
  EXPECT_EQ(CarClassPresets[4].aero1, 1.0f);
  EXPECT_EQ(CarClassPresets[9].maxCylinders, 2);
  EXPECT_EQ(CarClassPresets[7].engine2, 1.667e-10f);
  for (int i = 6; i <= 9; ++i) {
    EXPECT_EQ(CarClassPresets[i].isKart, 1) << i;
    EXPECT_EQ(CarClassPresets[i].noReverse, 1) << i;
    EXPECT_EQ(ClassContactStiffness(CarClassPresets[i]), 75000.0f);
  }
  // Class 0 also answers for the out-of-range indices below, so its figures must be usable:
  // positive sizes and no reversed ranges.
  const CarClass& zero = CarClassPresets[0];
  EXPECT_EQ(zero.extra1, 0.55f);
  EXPECT_EQ(zero.extra2, 0.2f);
  EXPECT_GE(zero.minCylinders, 1);
  EXPECT_GE(zero.maxCylinders, zero.minCylinders);
  EXPECT_GT(zero.minDisplacement, 0.0f);
  EXPECT_GT(zero.contactA, 0.0f);
  EXPECT_GT(zero.engine1, 0.0f);
  EXPECT_GE(ClassHighestGearSlots(zero), ClassLowestGearSlots(zero));
  EXPECT_EQ(&GetCarClass(12), &CarClassPresets[0]);
  EXPECT_EQ(&GetCarClass(-1), &CarClassPresets[0]);
}

}  // namespace
