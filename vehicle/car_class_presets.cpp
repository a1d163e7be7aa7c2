#include "vehicle/car_class_presets.h"

CarClass CarClassPresets[CAR_CLASS_COUNT];

namespace {

// The racing classes, index 1 to 11, in table order.
const CarClass kClasses[CAR_CLASS_COUNT - 1] = {
    // name, aero1..4, contactA, contactB, classInt, isKart, flag1..4, noReverse,
    // cylinders, displacement, engine1..4, extra1, extra2
    {"touring car", 0.0f, 0.4f, 1.3f, 0.15f, 300000.0f, 15000.0f, 4, 0, 1, 3, 8, 0, 0, 1, 12, 1000.0f, 12000.0f,
     1.6f, 1.417e-10f, 8e-07f, 0.143f, 0.55f, 0.6f},
    {"hot hatch", 0.0f, 0.4f, 1.3f, 0.15f, 300000.0f, 15000.0f, 2, 0, 1, 3, 7, 0, 0, 1, 4, 1000.0f, 1600.0f,
     1.6f, 1.417e-10f, 8e-07f, 0.143f, 0.55f, 0.4f},
    {"buggy", 0.0f, 0.4f, 1.3f, 0.15f, 200000.0f, 10000.0f, 4, 0, 1, 3, 8, 0, 0, 1, 4, 400.0f, 2000.0f,
     1.6f, 1.417e-10f, 8e-07f, 0.143f, 0.55f, 0.4f},
    {"formula 1", 1.0f, 0.3f, 1.5f, 0.1f, 200000.0f, 10000.0f, 1, 0, 1, 3, 8, 0, 0, 1, 12, 2000.0f, 3000.0f,
     2.225f, 1.209e-10f, 4e-07f, 0.19f, 0.55f, 0.4f},
    {"GT", 0.6f, 0.4f, 1.5f, 0.15f, 300000.0f, 15000.0f, 4, 0, 1, 3, 8, 0, 0, 1, 12, 1000.0f, 8000.0f,
     1.6f, 1.417e-10f, 6e-07f, 0.143f, 0.55f, 0.6f},
    {"hire kart", 0.0f, 0.1f, 1.3f, 0.0f, 75000.0f, 3750.0f, 1, 1, 0, 3, 3, 0, 1, 1, 1, 50.0f, 250.0f,
     1.6f, 1.417e-10f, 8e-07f, 0.1f, 0.55f, 0.2f},
    {"100cc kart", 0.0f, 0.1f, 1.4f, 0.0f, 75000.0f, 3750.0f, 1, 1, 0, 3, 3, 1, 1, 1, 1, 50.0f, 100.0f,
     1.6f, 1.667e-10f, 5e-07f, 0.16f, 0.9f, 0.2f},
    {"125cc kart", 0.0f, 0.1f, 1.4f, 0.0f, 75000.0f, 3750.0f, 1, 1, 1, 3, 8, 1, 1, 1, 1, 50.0f, 125.0f,
     1.6f, 1.667e-10f, 5e-07f, 0.16f, 0.9f, 0.2f},
    {"250cc kart", 0.0f, 0.1f, 1.4f, 0.0f, 75000.0f, 3750.0f, 1, 1, 1, 3, 8, 1, 1, 1, 2, 50.0f, 250.0f,
     1.6f, 1.667e-10f, 5e-07f, 0.16f, 0.9f, 0.2f},
    {"single-seater winged", 1.5f, 0.3f, 1.3f, 0.15f, 75000.0f, 3750.0f, 1, 0, 1, 3, 8, 0, 1, 1, 4, 400.0f, 2000.0f,
     1.6f, 1.417e-10f, 6e-07f, 0.143f, 0.55f, 0.2f},
    {"single-seater", 0.0f, 0.3f, 1.3f, 0.15f, 75000.0f, 3750.0f, 1, 0, 1, 3, 8, 0, 1, 1, 4, 400.0f, 2000.0f,
     1.6f, 1.417e-10f, 6e-07f, 0.143f, 0.55f, 0.2f},
};

// Class 0 has no limits of its own but its values still enter the car's
// formulas (cylinder and displacement clamps, the engine factors, contact
// constants, gear slot limits, the design load): it takes the widest
// bounds of the racing classes and the factors of the touring car, and
// keeps the two values the table gives it (0.55 and 0.2).
const CarClass kUnrestricted = {"", 0.0f, 0.4f, 1.3f, 0.15f, 300000.0f, 15000.0f, 4, 0, 1, 3, 8, 0, 0, 1, 12,
                                50.0f, 12000.0f, 1.6f, 1.417e-10f, 8e-07f, 0.143f, 0.55f, 0.2f};

}  // namespace

void InitCarClasses() {
  CarClassPresets[0] = kUnrestricted;
  for (int i = 1; i < CAR_CLASS_COUNT; ++i) CarClassPresets[i] = kClasses[i - 1];
}

const CarClass& GetCarClass(int classIndex) {
  if (classIndex < 0 || classIndex >= CAR_CLASS_COUNT) classIndex = 0;
  return CarClassPresets[classIndex];
}
