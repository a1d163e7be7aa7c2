/*
 * Packs a car into the 64-byte position record and unpacks it again. Encoding has two halves,
 * control bytes and motion bytes, which lets a sender compare the controls before it builds the
 * rest; EncodePosition runs both. DecodePosition reverses the scaling with the same full-scale
 * values, and ApplyPositionPacket passes its result to the car. Byte offsets and scales are
 * written out on both sides, so a change to one side needs the same change in the other.
 */
#include "net/position_packet.h"

#include <cmath>
#include <cstring>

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
// Shifting left by 22 - shift puts the field's sign bit in bit 31, so the signed conversion
// extends it and the mask drops the fields below. A field of 511 gives 1, one of -511 gives -1.
float Field10(uint32_t word, int shift) {
  const int32_t top = static_cast<int32_t>(word << (22 - shift));
  return static_cast<float>(top & ~0x3FFFFF) * (1.0f / (511.0f * 4194304.0f));
}

constexpr double DIRECTION_SCALE = 2143289344.0;  // 511 in the top ten bits of a word
constexpr float PI = 3.14159265f;
constexpr float ENGINE_SCALE = 65535.0f / (1000.0f * PI);
constexpr float SECOND_SCALE = 65535.0f / (150000.0f * 2.0f * PI / 60.0f);
constexpr float WHEEL_SCALE = 32767.0f / (1000.0f * PI);

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutF32(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Put32(p, bits);
}

// The value rounded and held within lo..hi; 0 (or lo when 0 is out of the
// range) for a value that is not a number.
int32_t Scaled(double value, int32_t lo, int32_t hi) {
  // NaN fails both comparisons below and would reach lround, so it is caught first.
  if (std::isnan(value)) return lo > 0 ? lo : 0;
  if (value < lo) return lo;
  if (value > hi) return hi;
  return static_cast<int32_t>(std::lround(value));
}

// A length of at least the least the record carries; a length that is not
// a finite number is sent as the least.
float RecordSpeed(FloatVec v) {
  // A standing car therefore sends 0.01 with a direction word of 0, which unpacks to the zero
  // vector.
  const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return std::isfinite(s) && s >= POSITION_LEAST_SPEED ? s : POSITION_LEAST_SPEED;
}

}  // namespace

FloatVec UnpackDirection(uint32_t word) { return {Field10(word, 22), Field10(word, 12), Field10(word, 2)}; }

uint32_t PackDirection(FloatVec v) {
  const double x = v.x, y = v.y, z = v.z;
  const double magnitude = std::sqrt(x * x + y * y + z * z);
  if (!(magnitude > 0.0) || !std::isfinite(magnitude)) return 0;
  // For (3, 0, 4) the length is 5 and the fields come to 0.6 x 511 = 306.6 and 0.8 x 511 = 408.8,
  // cut to 306 and 408; they unpack to about 0.599 and 0.798.
  const double k = DIRECTION_SCALE / magnitude;
  const int32_t lo = -2147483647 - 1, hi = 2147483647;
  const uint32_t ix = static_cast<uint32_t>(Scaled(x * k, lo, hi));
  const uint32_t iy = static_cast<uint32_t>(Scaled(y * k, lo, hi));
  const uint32_t iz = static_cast<uint32_t>(Scaled(z * k, lo, hi));
  // Masking keeps the top ten bits, which rounds downwards: -306.6 becomes -307.
  return (ix & 0xFFC00000u) | ((iy >> 10) & 0x003FF000u) | ((iz >> 20) & 0x00000FFCu);
}

// Only these two fields are raw floats; the others are integers and cannot decode to infinity or
// NaN.
bool IsPositionFinite(const uint8_t* record) { return std::isfinite(F32(record + 28)) && std::isfinite(F32(record + 36)); }

void EncodeControlBytes(const Car& car, PositionPacket* packet) {
  uint8_t* b = packet->bytes;
  const uint16_t* item = car.controls.item;
  const int look = item[CC_LOOK];
  // The look code has three bits: its low two go here and bit 2 into byte 50. Gear 3, indicator 2
  // and look 5 give 3 + 32 + 64 = 99.
  b[1] = static_cast<uint8_t>((car.gear & 0x0F) | ((car.indicatorState & 3) << 4) | ((look & 3) << 6));
  Put16(b + 2, item[CC_STEER]);
  b[48] = static_cast<uint8_t>(item[CC_BRAKE] >> 8);
  b[49] = static_cast<uint8_t>(item[CC_THROTTLE] >> 8);
  // The automatic clutch shows fully pressed while it works a shift request.
  const bool shifting = (car.drivingOptions & DRIVE_AUTO_CLUTCH) && (item[CC_SHIFT_UP] || item[CC_SHIFT_DOWN]);
  // Clutch and handbrake keep their top two bits, 0 to 3: a clutch of 40000 gives 2.
  const int clutch = shifting ? 3 : item[CC_CLUTCH] >> 14;
  const int handbrake = Scaled(static_cast<double>(car.handbrakeFilter) * 65535.0, 0, 65535) >> 14;
  b[50] = static_cast<uint8_t>((car.retired ? 1 : 0) | (car.headlightsOn ? 2 : 0) | (look & 4) | (clutch << 4) |
                               (handbrake << 6));
}

void EncodeMotionBytes(const Car& car, uint8_t playerId, PositionPacket* packet) {
  uint8_t* b = packet->bytes;
  b[0] = playerId;
  Put32(b + 4, static_cast<uint32_t>(car.position.x));
  Put32(b + 8, static_cast<uint32_t>(car.position.y));
  Put32(b + 12, static_cast<uint32_t>(car.position.z));
  // The first two columns of the matrix: m0 m3 m6, then m1 m4 m7.
  static const int kColumns[6] = {0, 3, 6, 1, 4, 7};
  for (int i = 0; i < 6; ++i)
    Put16(b + 16 + 2 * i, static_cast<uint32_t>(Scaled(car.orientation.m[kColumns[i]] * 32767.0, -32767, 32767)));
  PutF32(b + 28, RecordSpeed(car.velocity));
  Put32(b + 32, PackDirection(car.velocity));
  // The receiving car takes this pair as its angular momentum (world axes).
  PutF32(b + 36, RecordSpeed(car.angularMomentum));
  Put32(b + 40, PackDirection(car.angularMomentum));
  // Full scale is 1000 x pi: a speed of 1000 gives 20860, which decodes to about 999.98.
  Put16(b + 44, static_cast<uint32_t>(Scaled(car.engine.speed * ENGINE_SCALE, 0, 65535)));
  Put16(b + 46, static_cast<uint32_t>(Scaled(car.engine.turboSpeed * SECOND_SCALE, 0, 65535)));
  b[51] = static_cast<uint8_t>(Scaled(car.lapsDone, 0, 255));
  for (int i = 0; i < car.wheelCount && i < 4 && car.wheels; ++i) {
    const Wheel& w = car.wheels[i];
    Put16(b + 52 + 2 * i, static_cast<uint32_t>(Scaled(w.angularVelocity * WHEEL_SCALE, -32767, 32767)));
    // A wheel without travel sends 0 instead of dividing by zero; half travel gives 127.5, rounded
    // to 128.
    const double travel = w.maximumTravel > 0.0f ? w.compression / w.maximumTravel * 255.0 : 0.0;
    b[60 + i] = static_cast<uint8_t>(Scaled(travel, 0, 255));
  }
}

void EncodePosition(const Car& car, uint8_t playerId, PositionPacket* packet) {
  EncodeControlBytes(car, packet);
  EncodeMotionBytes(car, playerId, packet);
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
  // Taken bit for bit, so it may be infinite or NaN; IsPositionFinite is the separate test.
  d.speed = F32(b + 28);
  d.velocityDirection = UnpackDirection(U32(b + 32));
  d.angularMomentum = F32(b + 36);
  d.angularMomentumDirection = UnpackDirection(U32(b + 40));
  d.engineSpeed = U16(b + 44) * (1000.0f * 3.14159265f / 65535.0f);
  d.turboSpeed = U16(b + 46) * (150000.0f * 2.0f * 3.14159265f / 60.0f / 65535.0f);
  d.brake = b[48];
  d.throttle = b[49];
  // The encoder fills this bit from the car's retired flag, and byte 51 below from its laps.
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
