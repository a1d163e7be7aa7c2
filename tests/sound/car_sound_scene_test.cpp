// A known scene mixed into the ring: a car 6 m to the right of the camera
// with its wind and horn voices, and an interface effect on top.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/car_sound_synth.h"
#include "base/config.h"
#include "gfx/camera.h"
#include "support/sound_test_support.h"
#include "vehicle/car.h"
#include "vehicle/car_sound.h"
#include "vehicle/car_sound_volume.h"

namespace {

class CarSoundScene : public ::testing::Test {
 protected:
  void SetUp() override {
    savedView = CurrentView;
    savedAxes = CameraAxes;
    camera = Camera{};
    CurrentView = &camera;
    CameraAxes = FixedMatrix{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};
    CarSoundListenerVelocity = {0.0f, 0.0f, 0.0f};
    CarSoundViewMode = 0;
    MixGain = 1.0f;
    savedLag = CfgSoundLag;
    CfgSoundLag = 0.2f;  // the setting's default
    CarSoundGain = 1.0f;
  }
  void TearDown() override {
    CfgSoundLag = savedLag;
    CurrentView = savedView;
    CameraAxes = savedAxes;
    CarSoundGain = 1.0f;
  }
  Camera camera{};
  Camera* savedView = nullptr;
  FixedMatrix savedAxes{};
  float savedLag = 0.0f;
};

}  // namespace

TEST_F(CarSoundScene, CarAtAKnownDistanceAndAnEffectAreMixedAtTheirGains) {
  ManualSound sound;
  SetSample(SAMPLE_WIND, std::vector<int16_t>(40000, 1000));
  SetSample(SAMPLE_HORN2, std::vector<int16_t>(40000, 500));
  SetSample(SAMPLE_ERROR, std::vector<int16_t>(50, -2000));
  Car car;
  car.position = {6 * 65536, 0, 0};  // 6 m right of the camera: level 3 / 6, fully right
  car.airspeed = 50.0f;               // wind 0.0001 x 50^2, doubled outside: 0.5
  car.controls.item[CC_HORN] = 2;     // horn 2 at factor 2 outside
  const int lag = static_cast<int>(std::lrint(CfgSoundLag * 44100.0f));

  sound.Play(3000);
  car.UpdateSound(GetPlayPosition(), 0, 0);  // gains ramp up from silence
  ASSERT_NE(car.sound, nullptr);
  sound.Play(1000);
  car.UpdateSound(GetPlayPosition(), 0, 0);  // steady gains
  const int from = 3000 + lag, to = 4000 + lag;
  // Left gain 0.5 x 0.4 = 0.2, right 0.5 x 1.0: wind 1000 x 0.5 x (0.2, 0.5)
  // plus horn 500 x 2 x (0.2, 0.5).
  for (int f = from; f < to; f += 97) {
    ASSERT_EQ(RingLeft(f), 100 + 200) << f;
    ASSERT_EQ(RingRight(f), 250 + 500) << f;
  }
  EXPECT_NEAR(RingLeft(3000 + lag / 2), 150, 2) << "half way up the first ramp";
  EXPECT_EQ(RingLeft(to), 0) << "not mixed beyond the lag";
  EXPECT_EQ(RingLeft(2999), 0) << "a new car starts at the play position";

  // The device plays on; the error tone lands 100 ms ahead, on the car.
  sound.Play(from + 90 - SOUND_MIX_LEAD - 4000);
  StartSound(SAMPLE_ERROR, 0.5f, 0.5f);
  UpdateSound();
  const int at = from + 90;
  EXPECT_EQ(RingLeft(at - 1), 300);
  EXPECT_EQ(RingLeft(at), 300 - 1000);
  EXPECT_EQ(RingRight(at + 49), 750 - 1000);
  EXPECT_EQ(RingLeft(at + 50), 300);
}

TEST_F(CarSoundScene, MutedAndDisabledCarsAddNothing) {
  ManualSound sound;
  SetSample(SAMPLE_WIND, std::vector<int16_t>(40000, 1000));
  Car car;
  car.position = {6 * 65536, 0, 0};
  car.airspeed = 50.0f;
  sound.Play(2000);
  car.UpdateSound(GetPlayPosition(), 0, 1);
  car.UpdateSound(GetPlayPosition(), 0, 1);
  Car off;
  off.disabled = 1;
  off.airspeed = 50.0f;
  off.UpdateSound(GetPlayPosition(), 0, 0);
  EXPECT_EQ(off.sound, nullptr);
  for (int f = 0; f < SOUND_RING_FRAMES; f += 31) ASSERT_EQ(RingLeft(f), 0) << f;
}
