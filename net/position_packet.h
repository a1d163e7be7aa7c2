// PositionPacket: the 64-byte record with which a remote car's controls,
// gear, lights and pose arrive (all little-endian), and its decoding.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "vehicle/decoded_position.h"

class Car;

struct PositionPacket {
  uint8_t bytes[POSITION_PACKET_SIZE];
};

// Reads every field of the 64 bytes.
DecodedPosition DecodePosition(const PositionPacket& packet);

// Hands the car the decoded packet sent for packetStep
// (Car::ApplyPosition); nothing without a packet.
void ApplyPositionPacket(Car* car, const PositionPacket* packet, int32_t packetStep, int isViewedCar);

// Three signed 10-bit fields at bits 22-31, 12-21 and 2-11 of a word, each
// / 511: a direction of length about 1.
FloatVec UnpackDirection(uint32_t word);
// The direction of v in a word: each component x 2143289344 / |v| rounded
// to a 32-bit integer, of which the top ten bits go to bits 22-31 (x),
// 12-21 (y) and 2-11 (z); bits 0-1 zero. A vector of no length, or one
// that is not finite, gives 0.
uint32_t PackDirection(FloatVec v);

// The least speed and angular speed a record carries.
constexpr float POSITION_LEAST_SPEED = 0.01f;

// The control bytes of the car's record: byte 1 (gear, signal state, look
// code bits 0-1), the steer (bytes 2-3), brake and throttle (bytes 48-49)
// and byte 50 (retired, lights, look code bit 2, clutch, handbrake).
void EncodeControlBytes(const Car& car, PositionPacket* packet);
// The rest of the car's record under the player id: position, the first
// two orientation columns, speed and angular speed (at least 0.01) with
// their packed directions, engine and second speeds, laps, and for each of
// the car's wheels (at most four) its speed and suspension value; the
// bytes of wheels the car does not have are left as they are.
void EncodeMotionBytes(const Car& car, uint8_t playerId, PositionPacket* packet);
// Both of the above: the whole record of the car.
void EncodePosition(const Car& car, uint8_t playerId, PositionPacket* packet);

// Whether the record's speed and angular speed are finite numbers.
bool IsPositionFinite(const uint8_t* record);
