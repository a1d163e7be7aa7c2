#include "net/outsim.h"

#include <cstring>

#include "base/sim_math.h"
#include "vehicle/car.h"

int32_t OutSimOpen = 0;
uint8_t OutSimPacket[OUTSIM_PACKET_SIZE] = {};
int32_t OutSimSendCount = 0;

namespace {

void Put32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

void PutFloat(uint8_t* at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(at, v);
}

bool Above(float v) { return v > 0.001f || v < -0.001f; }

}  // namespace

void OutSimClose() { OutSimOpen = 0; }

void OutSimAngles(const float r[9], float angles[3]) {
  angles[0] = angles[1] = angles[2] = 0.0f;
  if (!Above(r[1]) && !Above(r[4])) return;
  const float heading = SimAtan2(-r[1], r[4]);
  angles[0] = heading;
  const float c = SimCos(heading), s = -SimSin(heading);
  const float a = c * r[2] - s * r[5];
  const float b = c * r[4] + s * r[1];
  const float cc = c * r[5] + s * r[2];
  if (!Above(r[7]) && !Above(b)) return;
  const float pitch = SimAtan2(r[7], b);
  angles[1] = pitch;
  const float d = r[8] * SimCos(pitch) + cc * -SimSin(pitch);
  if (Above(a) || Above(d)) angles[2] = SimAtan2(a, d);
}

void FillOutSimPacket(const Car* car, int32_t raceClock) {
  uint8_t* p = OutSimPacket;
  Put32(p, static_cast<uint32_t>(raceClock) * 10u);
  PutFloat(p + 4, car->angularVelocityOut.x);
  PutFloat(p + 8, car->angularVelocityOut.y);
  PutFloat(p + 12, car->angularVelocityOut.z);
  float angles[3];
  OutSimAngles(car->orientation.m, angles);
  for (int i = 0; i < 3; ++i) PutFloat(p + 16 + 4 * i, angles[i]);
  PutFloat(p + 28, car->acceleration.x);
  PutFloat(p + 32, car->acceleration.y);
  PutFloat(p + 36, car->acceleration.z);
  PutFloat(p + 40, car->velocity.x);
  PutFloat(p + 44, car->velocity.y);
  PutFloat(p + 48, car->velocity.z);
  Put32(p + 52, static_cast<uint32_t>(car->position.x));
  Put32(p + 56, static_cast<uint32_t>(car->position.y));
  Put32(p + 60, static_cast<uint32_t>(car->position.z));
}

void OutSimSend() { ++OutSimSendCount; }
