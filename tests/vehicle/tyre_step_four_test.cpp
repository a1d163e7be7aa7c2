// The four-wheel tyre step against four single-wheel fine steps: from the
// same wheel records, over states that take every branch of the model
// (no contact and contact, sticky, blended and slipping treads, wheels
// turning backwards, both tyre curves, a partner body, remote cars), every
// byte of the four wheel records, the aligning sum and the partner's
// impulses must come out the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "base/fixed_math.h"
#include "base/sim_math.h"
#include "tyre_rig.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/tyre_curves.h"
#include "vehicle/tyre_force.h"
#include "vehicle/tyre_step_four.h"

namespace {

// Comparing bits tells 0.0f from -0.0f and lets equal NaNs match, which == on floats would not.
uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The first byte offset at which two wheel records differ, or -1.
int FirstDifference(const Wheel& a, const Wheel& b) {
  // This covers padding and pointers as well as values, so both records must start as byte copies
  // and hold the same pointers when compared.
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof(Wheel); ++i)
    if (x[i] != y[i]) return static_cast<int>(i);
  return -1;
}

// Wheel speeds at and around the model's thresholds (pi and 2 pi rad/s),
// both ways round, besides random ones.
constexpr float kSpeeds[] = {0.0f,  -0.0f, 0.5f,  -0.5f, 3.14159265f, -3.14159265f, 3.1415925f, 4.5f,
                             -4.5f, 6.28318531f, -6.28318531f, 6.2831850f, 20.0f, -20.0f, 80.0f, -80.0f};

// Each trial draws four wheel states, copies them twice, steps one set wheel by wheel and the
// other as lanes, then compares. The steps run on the copies, so the rigs' own wheels carry no
// result into the next trial. The fixed seed makes a failing trial repeatable with the same
// standard library.
TEST(TyreStepFour, FourWheelsGiveTheBitsOfFourSingleWheelSteps) {
#if !defined(__SSE2__)
  GTEST_SKIP() << "the four-wheel step needs SSE";
#else
  BuildTyreCurves();
  InitGripTable();
  TyreRig rigs[4];
  std::mt19937 random(36);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const auto chance = [&](float p) { return uniform(0.0f, 1.0f) < p; };
  const float h = 0.0005f;
  const float invH = 1.0f / h;
  const float gravity = -9.81f;
  int contacts = 0, sticky = 0, slipping = 0, backwards = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    // Trials 4, 9, 14 and so on are remote, 600 of the 3000.
    const int remote = trial % 5 == 4;
    FloatMatrix R;
    const FloatVec axis = {uniform(-0.2f, 0.2f), uniform(-0.2f, 0.2f), 1.0f};
    const float l = LengthOf(axis);
    AxisAngleMatrix(&R, axis.x / l, axis.y / l, axis.z / l, uniform(-3.0f, 3.0f));
    FloatVec pivots[4];
    float torques[4];
    Wheel reference[4], lanes[4];
    PhysicsBody partnerReference, partnerLanes;
    partnerReference.position = partnerLanes.position = FixedVec{0x10000, -0x20000, 0};
    for (int i = 0; i < 4; ++i) {
      Wheel& w = rigs[i].wheel;
      const float r = rigs[i].axle.tyreRadius;
      w.axleIndex = i < 2 ? WHEEL_FRONT_AXLE : WHEEL_REAR_AXLE;
      // The result runs from -1 to SURFACE_KINDS inclusive, so both ends of the range are tried.
      w.surfaceKind = static_cast<int32_t>(random() % (SURFACE_KINDS + 1)) - (chance(0.05f) ? 1 : 0);
      w.contactFound = chance(0.9f) ? 1 : 0;
      w.steerAngle = chance(0.5f) ? 0.0f : uniform(-0.5f, 0.5f);
      // Only entry 2 of the points, normals and weights is redrawn; entries 0 and 1 keep the flat
      // ground set by the rig.
      w.planePoints[2] = {uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f), uniform(-0.03f, 0.01f)};
      const FloatVec n = {uniform(-0.2f, 0.2f), uniform(-0.2f, 0.2f), 1.0f};
      // The z part of n is 1, so its length is at least 1 and the division cannot meet zero.
      w.normals[2] = n * (1.0f / LengthOf(n));
      w.weights[2] = chance(0.2f) ? 1.0f : uniform(0.4f, 1.6f);
      // Half the draws come from the table, because a random float would hardly ever land on a
      // threshold or on the value just below it, such as 3.1415925f.
      w.angularVelocity = chance(0.5f) ? kSpeeds[random() % (sizeof kSpeeds / sizeof kSpeeds[0])] : uniform(-90.0f, 90.0f);
      w.lateralDeflection = chance(0.3f) ? 0.0f : uniform(-0.02f, 0.02f);
      w.deflection = {uniform(-0.02f, 0.02f), uniform(-0.02f, 0.02f), uniform(-0.005f, 0.005f)};
      w.anchorPoint = {uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f), uniform(-0.02f, 0.02f)};
      w.contactCentre = {uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f), uniform(-0.02f, 0.02f)};
      w.penetration = chance(0.3f) ? 0.0f : uniform(0.0f, 0.02f);
      // About 10% of the draws sit at zero travel, 9% at full travel and the rest between.
      w.compression = chance(0.1f) ? 0.0f : (chance(0.1f) ? w.maximumTravel : uniform(0.0f, w.maximumTravel));
      w.compressionRate = uniform(-2.0f, 2.0f);
      w.peakSlip = uniform(0.001f, 0.3f);
      w.tyreHeat = uniform(15.0f, 120.0f);
      w.rotationAngle = uniform(-100.6f, 100.6f);
      w.antiRollForce = uniform(-500.0f, 500.0f);
      w.mass = chance(0.05f) ? 0.0f : 15.0f;
      w.contactRay.partner = nullptr;
      // Heights from 3 cm below to 2 cm above the tyre's radius let some wheels touch and others
      // hang clear.
      pivots[i] = FloatVec{uniform(-1.0f, 1.0f), uniform(-1.5f, 1.5f), r + uniform(-0.03f, 0.02f)};
      torques[i] = uniform(-600.0f, 600.0f);
      // Copying raw bytes brings the padding along; a member-wise copy need not, and the byte
      // comparison could then fail on equal values.
      std::memcpy(static_cast<void*>(&reference[i]), &w, sizeof(Wheel));
      std::memcpy(static_cast<void*>(&lanes[i]), &w, sizeof(Wheel));
      const float speed = w.angularVelocity < 0.0f ? -w.angularVelocity : w.angularVelocity;
      // The two counts overlap on purpose: a speed of 4.5 lies between pi and 2 pi and adds to
      // both. A speed of -0.0f does not count as backwards.
      sticky += speed < 6.28318531f;
      slipping += speed >= 3.14159265f;
      backwards += w.angularVelocity < 0.0f;
    }
    // Every third trial gives one wheel a partner, moving through wheels 0, 3, 2, 1 in turn. Each
    // side has its own body, so the impulses gathered by one cannot mix with the other's.
    if (trial % 3 == 0) {
      const int i = trial % 4;
      reference[i].contactRay.partner = &partnerReference;
      lanes[i].contactRay.partner = &partnerLanes;
      reference[i].contactRay.hit = lanes[i].contactRay.hit = FixedVec{0x8000, 0x4000, -0x100};
    }
    const float heatScale = h * 50.0f / 1200.0f;
    // Both sums start from the same non-zero value, so a side that overwrote its sum instead of
    // adding to it would show up. Float addition depends on order, so the lanes must also round as
    // the loop over wheels 0 to 3 does.
    float aligningReference = 0.25f, aligningLanes = 0.25f;
    for (int i = 0; i < 4; ++i) {
      TyreForce(&reference[i], &rigs[i].axle, R, pivots[i], torques[i], &aligningReference, 1, 1, h, invH, gravity,
                remote, heatScale);
      contacts += reference[i].inContact;
    }
    using namespace tyre_model::four;
    Wheel* const w[4] = {&lanes[0], &lanes[1], &lanes[2], &lanes[3]};
    const Axle* const a[4] = {&rigs[0].axle, &rigs[1].axle, &rigs[2].axle, &rigs[3].axle};
    tyre_model::FourTyreSetup setup;
    setup.Take(w, a, gravity, 0.3f, 1.0f, 1.0f);
    // _mm_setr_ps puts its first argument in the lowest lane, so wheel i sits in lane i, as in the
    // unaligned load of torques. _mm_set_ps would reverse the wheels.
    const V3 pivotLanes{_mm_setr_ps(pivots[0].x, pivots[1].x, pivots[2].x, pivots[3].x),
                        _mm_setr_ps(pivots[0].y, pivots[1].y, pivots[2].y, pivots[3].y),
                        _mm_setr_ps(pivots[0].z, pivots[1].z, pivots[2].z, pivots[3].z)};
    tyre_model::StepFourTyres(setup, R, pivotLanes, _mm_loadu_ps(torques),
                              Lanes(w, [](const Wheel& x) { return x.compression; }),
                              Lanes(w, [](const Wheel& x) { return x.compressionRate; }), &aligningLanes, h, invH,
                              remote, heatScale);
    // The lane wheels are read for comparison only after Put.
    setup.Put();
    for (int i = 0; i < 4; ++i) {
      // The partner pointers differ by design, so they are cleared before the bytes are compared.
      reference[i].contactRay.partner = lanes[i].contactRay.partner = nullptr;
      ASSERT_EQ(FirstDifference(reference[i], lanes[i]), -1) << "trial " << trial << " wheel " << i;
    }
    ASSERT_EQ(Bits(aligningReference), Bits(aligningLanes)) << "trial " << trial;
    for (int c = 0; c < 3; ++c) {
      const float* x = &partnerReference.impulse.x;
      const float* y = &partnerLanes.impulse.x;
      ASSERT_EQ(Bits(x[c]), Bits(y[c])) << "trial " << trial;
      ASSERT_EQ(Bits((&partnerReference.angularImpulse.x)[c]), Bits((&partnerLanes.angularImpulse.x)[c]))
          << "trial " << trial;
    }
  }
  // The states took every branch often.
  EXPECT_GT(contacts, 2000);
  // These guard the test itself: if the drawn ranges changed so that few of the 12000 wheels
  // reached a case, equal results would prove little about it.
  EXPECT_GT(sticky, 1000);
  EXPECT_GT(slipping, 1000);
  EXPECT_GT(backwards, 1000);
#endif
}

}  // namespace
