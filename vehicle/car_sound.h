// Car sound parameters: what a car hands its sound voices each frame.
//
// Car::UpdateSound (declared in vehicle/car.h) runs once per frame after the
// physics steps for each car the race gives sound. It places the car against
// the listener (the current camera, or the driver's seat when the listener
// sits in the car), which gives a level from the distance, a stereo pan and a
// Doppler factor; then it feeds the car's CarSound (app/car_sound_synth.h):
// the engine voice, wind, horns, skids, scrapes, the two drive whines and, for
// a turbocharged engine, the dump valve and the turbo whine.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

// The listener's velocity (m/s, world axes), set by the race code each frame.
extern FloatVec CarSoundListenerVelocity;
// The race's view mode (0 to 4), set by the race code; in mode 2 the full
// level reaches out to 16 m, in the others to 3 m.
extern int32_t CarSoundViewMode;

// Where a car is heard from.
struct CarSoundListener {
  float doppler;    // pitch factor, 330 / (v + 330) with v the receding speed (m/s)
  float pan;        // -1 left .. 1 right
  float level;      // car gain, reduced with distance; 0 when muted
  float leftGain;   // level x ((1 - pan) x 0.3 + 0.4)
  float rightGain;  // level x ((1 + pan) x 0.3 + 0.4)
};

// The listener of a car at position (16.16 m) moving at velocity (m/s).
// In the car: Doppler 1, pan 0, the full car gain (even when muted).
// Otherwise against the current camera: pan = the car's view-space x over
// its distance, the receding speed clamped to -200..200 m/s, and the level
// the car gain x near / distance beyond the near distance. A car at the
// camera's eye (or no camera at all) is heard centred without Doppler.
CarSoundListener ListenToCar(const FixedVec& position, const FloatVec& velocity, int listenerInCar, int muted);

// Sound kind (0-6: the seven skid samples) of each surface kind 0..11.
extern const int32_t SkidSoundOfSurface[12];

// Adds one road wheel's skid shares (sound kinds 0 to 3) to sums[4]: the
// slip ratio s = limited slip / peak slip and vertical load N (N) of the
// wheel, mass in kg. Each share is added as share x N x 0.25.
void AddRoadSkid(float s, float load, float mass, float* sums);
