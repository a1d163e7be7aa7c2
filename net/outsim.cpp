/*
 * Sends a car's motion to an outside program over a UDP socket of its own. OutSim::UDPConnect
 * opens the socket, FillOutSimPacket writes the shared buffer OutSimPacket, and OutSimSend sends
 * whatever that buffer holds, so the fill has to come first. The socket layer is held as
 * WSU_OUTSIM, apart from the game's own hold.
 */
#include "net/outsim.h"

#include <cstring>

#include <cstdlib>

#include "base/config.h"
#include "base/language_texts.h"
#include "base/le_bytes.h"
#include "base/sim_math.h"
#include "net/net_start.h"
#include "ui/message_list.h"
#include "vehicle/car.h"

int32_t OutSimConnected = 0;
NetSocket OutSimSocket = NO_SOCKET;
uint8_t OutSimPacket[OUTSIM_PACKET_SIZE] = {};
int32_t OutSimSendCount = 0;

namespace {

bool Above(float v) { return v > 0.001f || v < -0.001f; }

// Failed steps of the connect end here, so the socket and the mark on the layer are given up
// whichever step it was.
int FailConnect(const char* text) {
  AddErrorMessage(text);
  OutSimClose();
  return 0;
}

}  // namespace

int OutSim::UDPConnect() {
  OutSimClose();
  if (!WinsockAcquire(WSU_OUTSIM)) return FailConnect(TXT_3i_oswsasta);
  OutSimSocket = NetOpenUdp();
  if (OutSimSocket == NO_SOCKET) return FailConnect(TXT_3i_ossocket);
  const long port = std::strtol(CfgOutSimPort, nullptr, 10);
  NetAddress to{};
  // The range is checked before the cast to 16 bits, which would turn 65536 into 0.
  if (port < 0 || port > 65535 || !NetAddressFromText(CfgOutSimIP, static_cast<uint16_t>(port), &to) ||
      !NetConnect(OutSimSocket, to))
    return FailConnect(TXT_3i_osconnfl);
  if (!NetSelectEvents(OutSimSocket, NET_FD_READ | NET_FD_CLOSE)) return FailConnect(TXT_3i_osselect);
  OutSimConnected = 1;
  OutSimLastStep = 0;
  return 1;
}

void OutSimClose() {
  if (OutSimSocket != NO_SOCKET) NetCloseSocket(OutSimSocket);
  OutSimSocket = NO_SOCKET;
  // Without the test, a close with no user marked would still run NetCleanup through
  // WinsockRelease.
  if (WinsockUsers[WSU_OUTSIM]) WinsockRelease(WSU_OUTSIM);
  OutSimConnected = 0;
}

void OutSimAngles(const float r[9], float angles[3]) {
  angles[0] = angles[1] = angles[2] = 0.0f;
  if (!Above(r[1]) && !Above(r[4])) return;
  const float heading = SimAtan2(-r[1], r[4]);
  angles[0] = heading;
  const float c = SimCos(heading), s = -SimSin(heading);
  const float a = c * r[2] - s * r[5];
  // The heading is turned out first, which leaves b as the length of the pair r[1], r[4]. With
  // r[1] = -1 and r[4] = 0 the heading is a quarter turn, c is 0, s is -1 and b is 1.
  const float b = c * r[4] + s * r[1];
  const float cc = c * r[5] + s * r[2];
  if (!Above(r[7]) && !Above(b)) return;
  const float pitch = SimAtan2(r[7], b);
  angles[1] = pitch;
  // Pitch is turned out in the same way, so that a and d hold roll alone.
  const float d = r[8] * SimCos(pitch) + cc * -SimSin(pitch);
  if (Above(a) || Above(d)) angles[2] = SimAtan2(a, d);
}

void FillOutSimPacket(const Car* car, int32_t raceClock) {
  uint8_t* p = OutSimPacket;
  // Hundredths to milliseconds: a race clock of 1234 is sent as 12340.
  PutLe32(p, static_cast<uint32_t>(raceClock) * 10u);
  PutLeFloat(p + 4, car->angularVelocityOut.x);
  PutLeFloat(p + 8, car->angularVelocityOut.y);
  PutLeFloat(p + 12, car->angularVelocityOut.z);
  float angles[3];
  OutSimAngles(car->orientation.m, angles);
  for (int i = 0; i < 3; ++i) PutLeFloat(p + 16 + 4 * i, angles[i]);
  PutLeFloat(p + 28, car->acceleration.x);
  PutLeFloat(p + 32, car->acceleration.y);
  PutLeFloat(p + 36, car->acceleration.z);
  PutLeFloat(p + 40, car->velocity.x);
  PutLeFloat(p + 44, car->velocity.y);
  PutLeFloat(p + 48, car->velocity.z);
  // Positions go out as the fixed-point integers they are: 65536 stands for one metre.
  PutLe32(p + 52, static_cast<uint32_t>(car->position.x));
  PutLe32(p + 56, static_cast<uint32_t>(car->position.y));
  PutLe32(p + 60, static_cast<uint32_t>(car->position.z));
}

void OutSimSend() {
  // Counts the call even when no socket is open.
  ++OutSimSendCount;
  if (OutSimSocket != NO_SOCKET) NetSend(OutSimSocket, OutSimPacket, OUTSIM_PACKET_SIZE);
}
