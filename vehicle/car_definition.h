// CarDefinition: what a car's built-in definition fixes about it, read once
// by Car::Load: its class and flags, and where the engine, the driver, the
// passengers, the spare wheel and the in-car view points sit in the body
// frame. Also the fixed sizes of a car's records and the flags of the
// definition and of the driving options.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

constexpr int CAR_NEARBY_MAX = 16;  // track objects near a car that its shadow may fall on
constexpr int CAR_LIGHT_COUNT = 15;        // lamp records; the first 8 take lit colours from the definition
constexpr int CAR_DEFINED_LIGHTS = 8;
constexpr int CAR_VIEW_POINTS = 4;         // extra in-car view points
constexpr int CAR_GEAR_SLOTS = 8;          // reverse, neutral, six forward gears
constexpr int CAR_CODE_SIZE = 4;           // two characters and zeros
constexpr int CAR_PLATE_SIZE = 8;
constexpr int CAR_HELMET_SKIN_SIZE = 16;

// Definition flags.
constexpr int32_t CARDEF_INTERIOR_CHILDREN = 0x2;
constexpr int32_t CARDEF_SPARE_WHEEL_MASS = 0x4;
constexpr int32_t CARDEF_SPARE_WHEEL_DRAWN = 0x8;
constexpr int32_t CARDEF_WHEELS_NOT_RESCALED = 0x10;
constexpr int32_t CARDEF_NO_INCAR_WHEELS = 0x20;
constexpr int32_t CARDEF_TRANSVERSE_ENGINE = 0x40;
constexpr int32_t CARDEF_ENGINE_TURNING = 0x80;
constexpr int32_t CARDEF_FRONT_PASSENGER = 0x100;
constexpr int32_t CARDEF_FRAME_FLAGGED = 0x200;  // a frame member with flag bit 0 meets a node
constexpr int32_t CARDEF_REAR_SEATS = 0x400;
constexpr int32_t CARDEF_FRAME_FRONT_ANCHOR = 0x800;  // a frame member ends at a front axle anchor (-1, -2, -5)
constexpr int32_t CARDEF_FRAME_REAR_ANCHOR = 0x1000;  // a frame member ends at a rear axle anchor (-3, -4, -6)

// Driving option flags (stored as their masked bits).
constexpr int32_t DRIVE_GEAR_CUT = 0x2;
constexpr int32_t DRIVE_BLIP = 0x4;
constexpr int32_t DRIVE_AUTO_SHIFT = 0x8;
constexpr int32_t DRIVE_FLEXIBLE_STEER = 0x10;
constexpr int32_t DRIVE_BRAKE_HELP = 0x40;
constexpr int32_t DRIVE_TRACTION_HELP = 0x80;
constexpr int32_t DRIVE_AUTO_CLUTCH = 0x200;

struct CarDefinition {
  int32_t carClass = 0;          // index into CarClassPresets
  int32_t definitionFlags = 0;   // CARDEF_*

  // Definition values, body frame, m.
  FloatVec enginePosition{0.0f, 1.5f, 0.0f};
  FloatVec driverPosition{};     // driver's seat and in-car eye point
  FloatVec rearPassengerPosition{};
  FloatVec gearboxPosition{0.0f, -1.5f, 0.0f};
  FloatVec blockPosition{};
  float blockMass = 0.0f;        // kg
  FloatVec spareWheelPosition{0.0f, -2.0f, 0.0f};
  float spareWheelAngle = 0.0f;  // radians
  float steeringWheelTurn = 6.2831855f;   // radians at full lock
  float steeringWheelAngle = 0.0f;        // radians
  float steeringWheelTilt = 0.78539819f;  // radians
  int32_t viewCount = 1;         // extra in-car view points
  FloatVec viewPoints[CAR_VIEW_POINTS] = {{0, 0, 0.8f}, {0, 0, 0.8f}, {0, 0, 0.8f}, {0, 0, 0.8f}};
};
