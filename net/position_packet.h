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
// / 511.
FloatVec UnpackDirection(uint32_t word);
// The inverse for tests and senders: each component clamped to -1..1.
uint32_t PackDirection(FloatVec v);
