#include "race/car_class_presets.h"

// Row 0 allows anything; row 1 is a road class; row 2 a single-cylinder
// kart class without wings. The factors put a 2.8 litre four near 280 N m
// and 7000 rpm.
const CarClassPreset CarClassPresets[CAR_CLASS_COUNT] = {
    {1, 12, 50.0f, 10000.0f, 1.4f, 1.8e-10f, 7.0e-7f, 0.1f, 0.5f, 0.4f, 1.0f, 0.035f},
    {2, 8, 1000.0f, 5000.0f, 1.4f, 1.8e-10f, 7.0e-7f, 0.1f, 0.5f, 0.4f, 1.0f, 0.035f},
    {1, 1, 50.0f, 250.0f, 1.6f, 1.8e-10f, 7.0e-7f, 0.1f, 0.4f, 0.4f, 0.0f, 0.1f},
};

const CarClassPreset& GetCarClassPreset(int classIndex) {
  if (classIndex < 0 || classIndex >= CAR_CLASS_COUNT) return CarClassPresets[0];
  return CarClassPresets[classIndex];
}
