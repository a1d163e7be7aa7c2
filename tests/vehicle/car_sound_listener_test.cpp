/*
 * Checks how a car's position, velocity and two flags become the level, Doppler factor, pan and
 * stereo gains that ListenToCar returns, and how AddRoadSkid spreads a wheel's load over four skid
 * sounds. ListenToCar also depends on globals: the current view and its axes, the listener's
 * velocity, the view mode and the gain that SetCarSoundVolume writes. The fixture sets these
 * before each of its tests, so a test changes just the ones it is about.
 */
#include "vehicle/car_sound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/camera.h"
#include "vehicle/car_sound_volume.h"

namespace {

// Converts metres to 16.16 fixed point, where 65536 is one metre, so 1.5 m becomes 98304. lrint
// rounds to the nearest unit, where a bare cast would cut towards zero.
FixedVec AtMetres(float x, float y, float z) {
  return {static_cast<Fixed>(std::lrint(x * 65536.0f)), static_cast<Fixed>(std::lrint(y * 65536.0f)),
          static_cast<Fixed>(std::lrint(z * 65536.0f))};
}

// A camera at the origin whose view axes are the world axes.
class CarSoundListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CurrentView;
    savedAxes = CameraAxes;
    camera = Camera{};
    // The view points into the fixture, so TearDown has to put the old pointer back before the
    // fixture's camera is destroyed.
    CurrentView = &camera;
    CameraAxes = FixedMatrix{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};
    CarSoundListenerVelocity = {0.0f, 0.0f, 0.0f};
    CarSoundViewMode = 0;
    CarSoundGain = 1.0f;
  }
  void TearDown() override {
    CurrentView = saved;
    CameraAxes = savedAxes;
    CarSoundViewMode = 0;
    CarSoundGain = 1.0f;
  }
  Camera camera{};
  Camera* saved = nullptr;
  FixedMatrix savedAxes{};
};

}  // namespace

// The gain is 1.15 to the power of (level - 20), fractions included: level 12.5 lies 7.5 steps
// below unity, and level 0 still gives about 0.061, not silence.
TEST(CarSoundVolume, LevelTwentyIsUnityAndEachStepIsAFactorOf115) {
  SetCarSoundVolume(20.0f);
  EXPECT_NEAR(CarSoundGain, 1.0f, 1e-4f);
  const float unity = CarSoundGain;
  SetCarSoundVolume(19.0f);
  EXPECT_NEAR(CarSoundGain, unity / 1.15f, 1e-6f);
  SetCarSoundVolume(12.5f);
  EXPECT_NEAR(CarSoundGain, unity / std::pow(1.15f, 7.5f), 1e-5f);
  SetCarSoundVolume(0.0f);
  EXPECT_NEAR(CarSoundGain, 0.0610985f, 1e-7f);
  // No fixture restores the shared gain here, so it is put back by hand.
  CarSoundGain = 1.0f;
}

// The level is the near distance over the distance, capped at 1. The near distance is 3 m in modes
// 0 and 1 and 16 m in mode 2, so 6 m gives 0.5 in mode 0 but 1 in mode 2.
TEST_F(CarSoundListenerTest, LevelFallsWithDistanceBeyondTheNearDistanceOfTheViewMode) {
  struct Case {
    int viewMode;
    float distance;
    float level;
  } cases[] = {{0, 2.0f, 1.0f}, {0, 3.0f, 1.0f}, {0, 6.0f, 0.5f}, {0, 30.0f, 0.1f},
               {2, 6.0f, 1.0f}, {2, 32.0f, 0.5f}, {1, 12.0f, 0.25f}};
  for (const Case& c : cases) {
    CarSoundViewMode = c.viewMode;
    const CarSoundListener l = ListenToCar(AtMetres(0.0f, c.distance, 0.0f), {}, 0, 0);
    EXPECT_NEAR(l.level, c.level, 1e-5f) << "mode " << c.viewMode << " at " << c.distance << " m";
    EXPECT_NEAR(l.doppler, 1.0f, 1e-6f);
  }
  // The loop leaves view mode 1 set, with its 3 m near distance, so 6 m halves the new gain:
  // 1.15^-10 is about 0.247, the level about 0.124.
  SetCarSoundVolume(10.0f);
  EXPECT_NEAR(ListenToCar(AtMetres(0.0f, 6.0f, 0.0f), {}, 0, 0).level, 0.5f * CarSoundGain, 1e-6f);
}

TEST_F(CarSoundListenerTest, MutedCarsAreSilentOutsideButTheListenersOwnCarIsNot) {
  const CarSoundListener outside = ListenToCar(AtMetres(1.0f, 1.0f, 0.0f), {}, 0, 1);
  EXPECT_EQ(outside.level, 0.0f);
  EXPECT_EQ(outside.leftGain, 0.0f);
  EXPECT_EQ(outside.rightGain, 0.0f);
  // In the car: no Doppler, centred, the full gain, wherever the camera is.
  const CarSoundListener inside = ListenToCar(AtMetres(500.0f, 0.0f, 0.0f), {300.0f, 0.0f, 0.0f}, 1, 1);
  EXPECT_FLOAT_EQ(inside.doppler, 1.0f);
  EXPECT_FLOAT_EQ(inside.pan, 0.0f);
  EXPECT_FLOAT_EQ(inside.level, 1.0f);
  EXPECT_FLOAT_EQ(inside.leftGain, 0.7f);
  EXPECT_FLOAT_EQ(inside.rightGain, 0.7f);
}

TEST_F(CarSoundListenerTest, PanFollowsTheCameraAxesAndSetsTheStereoGains) {
  // A car 10 m to the right of the camera is fully right.
  CarSoundListener l = ListenToCar(AtMetres(10.0f, 0.0f, 0.0f), {}, 0, 0);
  EXPECT_NEAR(l.pan, 1.0f, 1e-5f);
  // At 10 m the level is 3 / 10. The sides weigh it by 0.7 - 0.3 x pan and 0.7 + 0.3 x pan: 0.4
  // and 1.0 here, 0.7 each when centred.
  EXPECT_NEAR(l.leftGain, 0.3f * 0.4f, 1e-5f);
  EXPECT_NEAR(l.rightGain, 0.3f * 1.0f, 1e-5f);
  // Turn the camera half a turn about z: the same car is now on the left.
  CameraAxes = FixedMatrix{{-65536, 0, 0, 0, -65536, 0, 0, 0, 65536}};
  l = ListenToCar(AtMetres(10.0f, 0.0f, 0.0f), {}, 0, 0);
  EXPECT_NEAR(l.pan, -1.0f, 1e-5f);
  EXPECT_GT(l.leftGain, l.rightGain);
  // Straight ahead of the camera the two sides are equal.
  l = ListenToCar(AtMetres(0.0f, 0.0f, 20.0f), {}, 0, 0);
  EXPECT_NEAR(l.pan, 0.0f, 1e-6f);
  EXPECT_NEAR(l.leftGain, l.rightGain, 1e-6f);
}

// The factor is 330 / (330 + v), where v is the speed at which car and listener separate along the
// line between them, held within -200 to 200.
TEST_F(CarSoundListenerTest, DopplerUsesTheRelativeSpeedClampedTo200) {
  const FixedVec where = AtMetres(0.0f, 50.0f, 0.0f);
  struct Case {
    FloatVec car;
    FloatVec listener;
    float doppler;
  } cases[] = {
      {{0.0f, 330.0f, 0.0f}, {}, 330.0f / 530.0f},             // receding faster than the clamp
      {{0.0f, 100.0f, 0.0f}, {}, 330.0f / 430.0f},             // receding
      {{0.0f, -100.0f, 0.0f}, {}, 330.0f / 230.0f},            // approaching
      {{0.0f, -400.0f, 0.0f}, {}, 330.0f / 130.0f},            // approaching beyond the clamp
      {{50.0f, 0.0f, 0.0f}, {}, 1.0f},                         // crossing: no radial speed
      {{0.0f, 60.0f, 0.0f}, {0.0f, 60.0f, 0.0f}, 1.0f},        // the listener follows the car
      {{}, {0.0f, 100.0f, 0.0f}, 330.0f / 230.0f},             // the listener closes in
  };
  for (const Case& c : cases) {
    CarSoundListenerVelocity = c.listener;
    EXPECT_NEAR(ListenToCar(where, c.car, 0, 0).doppler, c.doppler, 1e-5f)
        << c.car.y << " " << c.listener.y;
  }
}

TEST_F(CarSoundListenerTest, ACarAtTheEyeOrWithoutACameraIsCentredAndFinite) {
  // At zero distance there is no direction to project the 50 m/s on, so pan and Doppler must take
  // their neutral values.
  CarSoundListener l = ListenToCar(AtMetres(0.0f, 0.0f, 0.0f), {0.0f, 50.0f, 0.0f}, 0, 0);
  EXPECT_FLOAT_EQ(l.pan, 0.0f);
  EXPECT_FLOAT_EQ(l.doppler, 1.0f);
  EXPECT_FLOAT_EQ(l.level, 1.0f);
  CurrentView = nullptr;
  l = ListenToCar(AtMetres(40.0f, 0.0f, 0.0f), {0.0f, 50.0f, 0.0f}, 0, 0);
  EXPECT_TRUE(std::isfinite(l.leftGain));
  EXPECT_FLOAT_EQ(l.doppler, 1.0f);
}

TEST(CarSoundSkid, RoadSharesCrossFadeFromThePreSkidToTheMajorSkid) {
  const float mass = 1000.0f;
  // The car weighs 9810 N, a quarter of it about 2452 N, so 4000 N counts as heavy and the 2000 N
  // further down as light.
  const float heavy = 4000.0f;  // N, above a quarter of the weight
  const float n = heavy * 0.25f;
  struct Case {
    float s;
    float expected[4];
  } cases[] = {
      {0.2f, {0, 0, 0, 0}},
      {0.5f, {0, 0, 0.5f * n, 0}},
      {0.75f, {0, 0, n, 0}},
      {1.0f, {0, 0.5f * n, 0.5f * n, 0}},
      {1.3f, {0, n, 0, 0}},
      {1.5f, {0.5f * n, 0.5f * n, 0, 0}},
      {2.0f, {n, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    float sums[4] = {};
    AddRoadSkid(c.s, heavy, mass, sums);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(sums[k], c.expected[k], 0.5f) << "s " << c.s << " sound " << k;
  }
  // A lightly loaded wheel only gives the light skid, from s = 0.8.
  const float light = 2000.0f;
  float sums[4] = {};
  AddRoadSkid(0.7f, light, mass, sums);
  EXPECT_EQ(sums[3], 0.0f);
  AddRoadSkid(1.0f, light, mass, sums);
  EXPECT_NEAR(sums[3], 0.5f * light * 0.25f, 0.5f);
  // AddRoadSkid adds to what the array holds: the full 500 N share joins the 250 N left from s =
  // 1.0, hence the factor 1.5.
  AddRoadSkid(3.0f, light, mass, sums);
  EXPECT_NEAR(sums[3], 1.5f * light * 0.25f, 0.5f);
  EXPECT_EQ(sums[0] + sums[1] + sums[2], 0.0f);
}
