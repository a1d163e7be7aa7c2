// DecodedPosition: what a remote car's position packet tells, in the car's
// units: controls, gear, lights and pose. The network reads the packet's
// bytes into it and hands it to the car.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

constexpr int POSITION_PACKET_SIZE = 64;

// The fields of a position packet in the car's units.
struct DecodedPosition {
  uint8_t playerId;
  int32_t gear;            // slot, bits 0-3 of byte 1
  int32_t indicatorMode;   // 0 off, 1 left, 2 right, 3 hazard
  int32_t look;            // look value, 3 bits
  uint16_t steer;
  FixedVec position;       // 1/65536 m
  FloatVec right;          // orientation column 0, not normalised
  FloatVec forward;        // orientation column 1, not normalised
  float speed;             // m/s
  FloatVec velocityDirection;
  float angularMomentum;   // magnitude, kg m^2/s
  FloatVec angularMomentumDirection;
  float engineSpeed;       // rad/s
  float turboSpeed;        // rad/s
  uint8_t brake;           // high byte of the brake item
  uint8_t throttle;        // high byte of the throttle item
  int32_t outOfWorld;
  int32_t headlights;
  int32_t clutch;          // 0..3
  int32_t handbrake;       // 0..3
  uint8_t timingState;     // the lap-timing state byte
  float wheelAngularVelocity[4];  // rad/s
  uint8_t wheelCompression[4];    // / 255 of the wheel's maximum travel
  uint8_t bytes[POSITION_PACKET_SIZE];  // the packet as it came, which the car keeps
};

