// CarClassPresets: the table of car classes, one row per class index (row 0
// is the class without limits). This is the least form that the engine
// model and the car's mass properties need: the engine limits and factors,
// the aero scale and the hub mass factor.
#pragma once
#include <cstdint>

struct CarClassPreset {
  uint8_t minimumCylinders;
  uint8_t maximumCylinders;
  float minimumDisplacement;   // cc
  float maximumDisplacement;   // cc
  float speedFactor;           // multiplies the engine's maximum speed
  float frictionFactor;        // multiplies the friction coefficient
  float inertiaFactor;         // multiplies the crankshaft inertia
  float torqueFactor;          // multiplies the peak torque
  float widthFactor;           // torque-curve width / maximum speed
  float turboInertiaFactor;    // multiplies the turbo's inertia
  float aeroScale;             // 0: the class has no aerodynamic parts
  float hubMassFactor;         // hub mass / engine mass, per wheel
};

constexpr int CAR_CLASS_COUNT = 3;
extern const CarClassPreset CarClassPresets[CAR_CLASS_COUNT];

// The row of the class index; an index outside the table gives row 0.
const CarClassPreset& GetCarClassPreset(int classIndex);
