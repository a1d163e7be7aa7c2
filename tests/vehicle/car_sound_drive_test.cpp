// The car sound fed from a driven car: each frame after the physics steps
// the engine's speed and load, the tyres' slip and the airspeed reach the
// voices, and the engine voice lays its sound into the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "sound/car_sound_synth.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "support/driving_harness.h"
#include "vehicle/car_sound.h"
#include "vehicle/car_sound_volume.h"

TEST(CarSoundDrive, AFullThrottleLaunchSoundsTheEngineAndTheSkids) {
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  rig.Run(200);
  rig.StartEngine(car);
  rig.Run(100);
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  // Every sample a short constant body, so that each voice mixes and keeps
  // its level.
  SoundSample saved[SOUND_SAMPLES];
  std::memcpy(saved, SoundSamples, sizeof saved);
  int16_t body[64];
  for (int16_t& v : body) v = 100;
  for (SoundSample& s : SoundSamples) {
    s.data = body;
    s.length = 64;
    s.flags = 0;
  }
  std::memset(SoundRing, 0, sizeof SoundRing);
  CarSoundGain = 1.0f;
  MixGain = 1.0f;
  int play = 0;
  float peakSkid = 0.0f;
  int loudFrames = 0;
  for (int frame = 0; frame < 60; ++frame) {
    rig.Run(2, [](int, Car* c) {
      c->controls.item[CC_THROTTLE] = Pedal(1.0f);
      c->controls.item[CC_GEAR] = 2;  // first gear
    });
    play = (play + 882) % SOUND_RING_FRAMES;  // 20 ms of sound per frame
    car->UpdateSound(play, 1, 0);
    for (int k = 0; k < 4; ++k)
      for (int side = 0; side < 2; ++side) peakSkid = std::max(peakSkid, car->sound->skid[k][side].level);
  }
  for (int f = 0; f < SOUND_RING_FRAMES; ++f) loudFrames += SoundRing[f * 2] != 0;
  std::memcpy(SoundSamples, saved, sizeof saved);
  // The engine voice's figures follow the driven engine.
  EXPECT_NEAR(car->engine.speedRatio, car->engine.speed / car->engine.maximumPowerSpeed, 1e-5f);
  EXPECT_GT(car->engine.load, 0.0f);
  EXPECT_GT(loudFrames, 30000) << "60 frames of 882 lay the engine into the ring";
  EXPECT_GT(peakSkid, 0.05f) << "the launch spins the driven wheels";
  EXPECT_GT(car->sound->wind.level, 0.0f) << "moving through the air";
}
