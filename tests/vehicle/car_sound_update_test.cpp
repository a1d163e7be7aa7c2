// What Car::UpdateSound hands the car's voices: the engine data turned into
// resonator parameters, the engine figures it refreshes, and the skid voices
// chosen by surface and side.
#include <gtest/gtest.h>

#include <cstring>

#include "sound/car_sound_synth.h"
#include "base/config.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/camera.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "vehicle/car_sound.h"
#include "vehicle/car_sound_volume.h"

namespace {

// Gives every sample a short constant body so that each voice mixes (and
// records its level); restores the table afterwards.
class CarSoundUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved, SoundSamples, sizeof saved);
    for (SoundSample& s : SoundSamples) {
      s.data = body;
      s.length = 64;
      s.flags = 0;
    }
    for (int16_t& v : body) v = 100;
    CarSoundGain = 1.0f;
    MixGain = 1.0f;
  }
  void TearDown() override {
    std::memcpy(SoundSamples, saved, sizeof saved);
    std::memset(SoundRing, 0, sizeof SoundRing);
  }
  SoundSample saved[SOUND_SAMPLES];
  int16_t body[64];
};

}  // namespace

TEST_F(CarSoundUpdate, EngineDataBecomesResonatorParametersAndRefreshesLoadAndSpeedRatio) {
  Car car;
  Engine& e = car.engine;
  e.maximumPowerSpeed = 600.0f;
  e.speed = 0.0f;
  e.load = 0.25f;
  e.speedRatio = 0.75f;
  car.UpdateSound(1000, 1, 0);
  ASSERT_NE(car.sound, nullptr);
  EXPECT_EQ(car.sound->baseLength[0], 187);  // 0.7 x 44100 / 165, rounded
  EXPECT_EQ(car.sound->baseLength[1], 134);
  EXPECT_EQ(car.sound->baseLength[2], 80);
  EXPECT_FLOAT_EQ(car.sound->feedback[1], 0.6f);
  EXPECT_FLOAT_EQ(car.sound->modulation[0], 1.3f);
  EXPECT_FLOAT_EQ(car.sound->lowPassCoefficient, 0.5f);
  EXPECT_EQ(car.sound->shaping, 1);
  // The cubic through (0, 0) and (1, 1) with slopes 6 and 0.
  EXPECT_FLOAT_EQ(car.sound->shape[0], 4.0f);
  EXPECT_FLOAT_EQ(car.sound->shape[1], -9.0f);
  EXPECT_FLOAT_EQ(car.sound->shape[2], 6.0f);
  EXPECT_FLOAT_EQ(e.load, 0.25f) << "a silent engine keeps its last load";
  EXPECT_FLOAT_EQ(e.speedRatio, 0.75f);

  e.speed = 300.0f;  // 4 cylinders, four-stroke: about 95 Hz
  e.manifoldGauge = -0.5f;
  e.lineLength[0] = 2.0f;   // longer than a line
  e.lineLength[1] = -1.0f;  // nonsense from the data
  e.shapingKind = 2;
  e.softLimit = 7.0f;
  car.UpdateSound(2000, 1, 0);
  EXPECT_FLOAT_EQ(e.load, 0.5f) << "no turbo: full boost is ambient";
  EXPECT_FLOAT_EQ(e.speedRatio, 0.5f);
  EXPECT_EQ(car.sound->baseLength[0], 256);
  EXPECT_EQ(car.sound->baseLength[1], 1);
  EXPECT_EQ(car.sound->shaping, 2);
  EXPECT_FLOAT_EQ(car.sound->shape[0], 7.0f);

  e.speed = 2000.0f;
  car.UpdateSound(3000, 1, 0);
  EXPECT_FLOAT_EQ(e.speedRatio, 1.0f) << "clamped";
}

TEST_F(CarSoundUpdate, SkidsSoundOnTheSurfacesKindAndTheWheelsSide) {
  Car car;
  car.mass = 1000.0f;
  car.wheelCount = 2;
  car.wheels = new Wheel[2];
  // Right wheel on surface 4 (sand); left wheel on road, gripping.
  car.wheels[0].position = {0.8f, 1.0f, 0.0f};
  car.wheels[0].surfaceKind = 4;
  car.wheels[0].limitedSlip = 0.3f;
  car.wheels[0].peakSlip = 0.2f;
  car.wheels[0].verticalLoad = 4000.0f;
  car.wheels[1].position = {-0.8f, 1.0f, 0.0f};
  car.wheels[1].surfaceKind = 0;
  car.wheels[1].limitedSlip = 0.02f;
  car.wheels[1].peakSlip = 0.2f;
  car.wheels[1].verticalLoad = 4000.0f;
  car.UpdateSound(0, 1, 0);
  const float g = (0.3f - 0.1f) * 4000.0f * 0.45f / (1000.0f * 9.81f) * 12.0f;
  EXPECT_NEAR(car.sound->skid[SAMPLE_SKID_SAND][1].level, g, 1e-4f);
  EXPECT_EQ(car.sound->skid[SAMPLE_SKID_SAND][0].level, 0.0f);
  // The right side's stereo comes from its wheel's x: 0.8 to the right.
  EXPECT_NEAR(car.sound->skid[SAMPLE_SKID_SAND][1].rightGain, g * CfgSkidVolBoost * (1.8f * 0.3f + 0.4f), 1e-4f);
  EXPECT_NEAR(car.sound->skid[SAMPLE_SKID_SAND][1].leftGain, g * CfgSkidVolBoost * (0.2f * 0.3f + 0.4f), 1e-4f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(car.sound->skid[k][0].level, 0.0f) << "the road wheel grips";

  // Sliding on road past s = 1.6 with a heavy load: the major skid, left.
  car.wheels[1].limitedSlip = 0.4f;
  car.UpdateSound(2000, 1, 0);
  const float major = 4000.0f * 0.25f * 0.45f / (1000.0f * 9.81f) * 12.0f;
  EXPECT_NEAR(car.sound->skid[SAMPLE_SKID_ROAD_HEAVY_MAJOR][0].level, major, 1e-4f);
}

TEST_F(CarSoundUpdate, TheHornKeepsItsVoiceAndRestartsAfterSilence) {
  Car car;
  car.controls.item[CC_HORN] = 3;
  car.UpdateSound(0, 1, 0);
  EXPECT_FLOAT_EQ(car.sound->horn[2].level, 1.0f);
  EXPECT_EQ(car.sound->horn[0].level, 0.0f);
  car.controls.item[CC_HORN] = 0;
  car.UpdateSound(500, 1, 0);
  EXPECT_EQ(car.sound->horn[2].level, 0.0f) << "released: it fades out";
  car.sound->horn[2].position = 40;
  car.controls.item[CC_HORN] = 3;
  car.UpdateSound(510, 1, 0);
  // From silence it starts at its first sample: 10 frames mixed since the
  // last call leave it at sample 10 (not 50).
  EXPECT_EQ(car.hornVoice, 3);
  EXPECT_FLOAT_EQ(car.sound->horn[2].level, 1.0f);
  EXPECT_EQ(car.sound->horn[2].position, 10);
}

TEST_F(CarSoundUpdate, FiringFrequencyFollowsCylindersStrokesAndDoppler) {
  Car car;
  Engine& e = car.engine;
  e.cylinders = 4;
  e.speed = 300.0f;
  e.maximumPowerSpeed = 600.0f;
  const float fourStroke = 4.0f * 300.0f * 0.15915458f * 0.5f;
  car.UpdateSound(0, 1, 0);
  EXPECT_NEAR(car.sound->previousFrequency, fourStroke, 1e-3f);
  EXPECT_FLOAT_EQ(car.sound->previousGain1, e.engineGain * e.gainScale * 0.7f);

  // A two-stroke class fires every revolution.
  const uint8_t savedFlag = CarClassPresets[car.carClass].flag4;
  CarClassPresets[car.carClass].flag4 = 1;
  car.UpdateSound(1000, 1, 0);
  CarClassPresets[car.carClass].flag4 = savedFlag;
  EXPECT_NEAR(car.sound->previousFrequency, 2.0f * fourStroke, 1e-3f);

  // Heard from a camera 10 m away with the car receding at 100 m/s.
  Camera camera{};
  Camera* savedView = CurrentView;
  const FixedMatrix savedAxes = CameraAxes;
  CurrentView = &camera;
  CameraAxes = FixedMatrix{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};
  CarSoundListenerVelocity = {0.0f, 0.0f, 0.0f};
  car.position = {0, 10 * 65536, 0};
  car.velocity = {0.0f, 100.0f, 0.0f};
  car.UpdateSound(2000, 0, 0);
  CurrentView = savedView;
  CameraAxes = savedAxes;
  EXPECT_NEAR(car.sound->previousFrequency, fourStroke * 330.0f / 430.0f, 1e-3f);
  EXPECT_NEAR(car.sound->previousLevel, 0.3f, 1e-5f) << "3 m / 10 m";

  // A stalled engine leaves the engine voice alone.
  e.speed = 0.0f;
  car.UpdateSound(3000, 1, 0);
  EXPECT_NEAR(car.sound->previousFrequency, fourStroke * 330.0f / 430.0f, 1e-3f);
}

TEST_F(CarSoundUpdate, TheDumpValveBlowsOffWhenTheThrottleClosesOnBoost) {
  Car car;
  Engine& e = car.engine;
  car.UpdateSound(0, 1, 0);
  EXPECT_EQ(car.sound->dumpValve.level, 0.0f) << "no turbo, no dump valve";
  e.flags = ENGINE_FLAG_TURBO;
  e.maximumBoost = 1.0f;
  e.boost = 0.5f;
  e.manifoldGauge = -0.6f;
  car.UpdateSound(1000, 1, 0);
  EXPECT_FLOAT_EQ(car.sound->dumpValve.level, 0.125f);
  EXPECT_NEAR(car.sound->dumpValve.leftGain, 0.25f * 0.7f, 1e-6f);
  EXPECT_NEAR(car.sound->dumpValve.rightGain, 0.25f * 0.7f, 1e-6f);
  e.manifoldGauge = 0.2f;
  car.UpdateSound(2000, 1, 0);
  EXPECT_EQ(car.sound->dumpValve.leftGain, 0.0f) << "on boost the valve is shut";
}

TEST_F(CarSoundUpdate, SlidingBodyContactsScrapeHardOrSoftOnTheirSide) {
  Car car;
  car.mass = 1000.0f;
  ContactPoint points[3]{};
  points[0].hullPosition = {0.9f, 0.0f, 0.0f};  // right, sliding on a hard surface
  points[0].sliding = 1;
  points[0].state = 1;
  points[0].force = {3000.0f, 4000.0f, 0.0f};
  points[1].hullPosition = {-0.9f, 0.0f, 0.0f};  // left, sliding, far beyond the weight
  points[1].sliding = 1;
  points[1].state = 2;
  points[1].force = {0.0f, 0.0f, 50000.0f};
  points[2].hullPosition = {-0.9f, 0.0f, 0.0f};  // touching but not sliding
  points[2].state = 1;
  points[2].force = {0.0f, 0.0f, 8000.0f};
  car.pointCount = 3;
  car.points = points;
  car.UpdateSound(0, 1, 0);
  const float weight = 1000.0f * 9.81f;
  EXPECT_NEAR(car.sound->scrapeHard[1].level, 5000.0f * 0.45f / weight * 4.0f, 1e-5f);
  EXPECT_EQ(car.sound->scrapeHard[0].level, 0.0f);
  EXPECT_NEAR(car.sound->scrapeSoft[0].level, 0.45f * 4.0f, 1e-5f) << "limited to the car's weight";
  EXPECT_EQ(car.sound->scrapeSoft[1].level, 0.0f);
  car.points = nullptr;
  car.pointCount = 0;
}
