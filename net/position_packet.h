// PositionPacket: the 64-byte record with which a remote car's controls,
// gear, lights and pose arrive (all little-endian), and its decoding.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

constexpr int POSITION_PACKET_SIZE = 64;

struct PositionPacket {
  uint8_t bytes[POSITION_PACKET_SIZE];
};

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
};

// Reads every field of the 64 bytes.
DecodedPosition DecodePosition(const PositionPacket& packet);

// Three signed 10-bit fields at bits 22-31, 12-21 and 2-11 of a word, each
// / 511.
FloatVec UnpackDirection(uint32_t word);
// The inverse for tests and senders: each component clamped to -1..1.
uint32_t PackDirection(FloatVec v);
