#include "net/position_packet.h"

#include <cstring>

#include "base/sim_math.h"
#include "vehicle/car.h"

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
float F32(const uint8_t* p) {
  const uint32_t bits = U32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
float Field10(uint32_t word, int shift) {
  const int32_t top = static_cast<int32_t>(word << (22 - shift));
  return static_cast<float>(top & ~0x3FFFFF) * (1.0f / (511.0f * 4194304.0f));
}
int32_t Pack10(float c) {
  if (!(c >= -1.0f)) c = -1.0f;
  if (c > 1.0f) c = 1.0f;
  return SimRound(c * 511.0f) & 0x3FF;
}

}  // namespace

FloatVec UnpackDirection(uint32_t word) { return {Field10(word, 22), Field10(word, 12), Field10(word, 2)}; }

uint32_t PackDirection(FloatVec v) {
  return (static_cast<uint32_t>(Pack10(v.x)) << 22) | (static_cast<uint32_t>(Pack10(v.y)) << 12) |
         (static_cast<uint32_t>(Pack10(v.z)) << 2);
}

DecodedPosition DecodePosition(const PositionPacket& packet) {
  const uint8_t* b = packet.bytes;
  DecodedPosition d{};
  std::memcpy(d.bytes, b, sizeof d.bytes);
  d.playerId = b[0];
  d.gear = b[1] & 0x0F;
  d.indicatorMode = (b[1] >> 4) & 3;
  d.look = ((b[1] >> 6) & 3) | ((b[50] & 4) ? 4 : 0);
  d.steer = U16(b + 2);
  d.position = FixedVec{static_cast<int32_t>(U32(b + 4)), static_cast<int32_t>(U32(b + 8)),
                        static_cast<int32_t>(U32(b + 12))};
  d.right = FloatVec{S16(b + 16) / 32767.0f, S16(b + 18) / 32767.0f, S16(b + 20) / 32767.0f};
  d.forward = FloatVec{S16(b + 22) / 32767.0f, S16(b + 24) / 32767.0f, S16(b + 26) / 32767.0f};
  d.speed = F32(b + 28);
  d.velocityDirection = UnpackDirection(U32(b + 32));
  d.angularMomentum = F32(b + 36);
  d.angularMomentumDirection = UnpackDirection(U32(b + 40));
  d.engineSpeed = U16(b + 44) * (1000.0f * 3.14159265f / 65535.0f);
  d.turboSpeed = U16(b + 46) * (150000.0f * 2.0f * 3.14159265f / 60.0f / 65535.0f);
  d.brake = b[48];
  d.throttle = b[49];
  d.outOfWorld = b[50] & 1;
  d.headlights = (b[50] >> 1) & 1;
  d.clutch = (b[50] >> 4) & 3;
  d.handbrake = (b[50] >> 6) & 3;
  d.timingState = b[51];
  for (int i = 0; i < 4; ++i) {
    d.wheelAngularVelocity[i] = S16(b + 52 + 2 * i) * (1000.0f * 3.14159265f / 32767.0f);
    d.wheelCompression[i] = b[60 + i];
  }
  return d;
}

void ApplyPositionPacket(Car* car, const PositionPacket* packet, int32_t packetStep, int isViewedCar) {
  if (!car || !packet) return;
  car->ApplyPosition(DecodePosition(*packet), packetStep, isViewedCar);
}
