// CarClassPresets: the table of car classes, one record per class index.
//
// Every car definition names its class by number. Class 0 is the class
// without limits; classes 1 to 11 are the racing classes. The car's loading,
// its step, its engine and its sound read their class record by index.
//
// The record keeps the class table's own field names; the accessors below
// give the meaning each field has for the car (contact constants, drive
// type, gear slot limits, aerodynamics, engine factors).
#pragma once
#include <cstdint>

constexpr int CAR_CLASS_COUNT = 12;  // index 0 (no limits) and classes 1 to 11

struct CarClass {
  const char* name;     // class name ("" for class 0)
  float aero1;          // aero scale: non-zero only for classes with wings
  float aero2;          // base drag coefficient (0.4 cars, 0.3 single-seaters, 0.1 karts)
  float aero3;          // engine turbo inertia factor
  float aero4;          // hub mass factor: hub mass = factor x engine mass (kg)
  float contactA;       // contact stiffness of the body, N/m
  float contactB;       // contact damping of the body, N s/m
  int32_t classInt;     // drive type: 1 rear, 2 front, 3 both, 4 keep the definition's
  uint8_t isKart;       // 1 for karts: rigid axle without adjustable rear geometry
  uint8_t flag1;        // balance flag: non-zero allows a brake balance
  uint8_t flag2;        // lowest gear slot count (reverse, neutral and forward gears)
  uint8_t flag3;        // highest gear slot count
  uint8_t flag4;        // two-stroke: the engine fires once per revolution (car sound)
  uint8_t noReverse;    // no reverse gear: neutral lies between reverse and first
  uint8_t minCylinders; // lowest cylinder count allowed
  uint8_t maxCylinders; // highest cylinder count allowed
  float minDisplacement;  // smallest engine displacement, cc
  float maxDisplacement;  // largest engine displacement, cc
  float engine1;        // engine maximum speed factor
  float engine2;        // engine friction factor
  float engine3;        // engine inertia factor
  float engine4;        // engine torque factor
  float extra1;         // engine torque-curve width factor
  float extra2;         // downforce value: downforce is applied only when non-zero
};

// The class records, index 0 to 11. Filled by InitCarClasses.
extern CarClass CarClassPresets[CAR_CLASS_COUNT];

// Fills the table (at program start). Class 0 carries the bounds of no
// class in particular, wide enough that every car formula stays finite.
void InitCarClasses();

// The class record of an index; indexes outside 0..11 give class 0.
const CarClass& GetCarClass(int classIndex);

// The meanings the car reads.
inline float ClassContactStiffness(const CarClass& c) { return c.contactA; }
inline float ClassContactDamping(const CarClass& c) { return c.contactB; }
inline int ClassDriveType(const CarClass& c) { return c.classInt; }
inline int ClassBalanceFlag(const CarClass& c) { return c.flag1; }
inline int ClassLowestGearSlots(const CarClass& c) { return c.flag2; }
inline int ClassHighestGearSlots(const CarClass& c) { return c.flag3; }
inline float ClassAeroScale(const CarClass& c) { return c.aero1; }
inline float ClassBaseDrag(const CarClass& c) { return c.aero2; }
inline float ClassHubMassFactor(const CarClass& c) { return c.aero4; }
