#include "net/position_receive.h"

#include <cstring>

#include "base/game_kind.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/net_connection.h"
#include "net/position_packet.h"
#include "net/tcp_frames.h"
#include "race/frame_stream.h"
#include "race/mpr_recording.h"
#include "race/replay_recording.h"
#include "race/race.h"
#include "vehicle/race_link.h"

const uint8_t GameTag[GAME_TAG_SIZE] = {'Z', 'O', 'V', 0};

namespace {

bool Racing() { return GameState == GAME_RACE && CurrentRace && CurrentRace->raceClock >= POSITION_FIRST_STEP; }

uint16_t Header(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The first of the guest connections whose UDP address is the source.
NetConnection* GuestAt(const NetAddress& from) {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i)
    if (SameNetAddress(NetConnections[i].udpPeer, from)) return &NetConnections[i];
  return nullptr;
}

// The whole datagram to every joined connection but the sender's.
void Relay(const NetConnection* sender, const uint8_t* datagram, int length) {
  const int joined = CountJoinedConnections();
  for (int i = 0; i < joined && i < MAX_NET_CONNECTIONS; ++i) {
    NetConnection& c = NetConnections[i];
    if (&c == sender) continue;
    if (c.tcpPositions)
      SendPositionsTcp(i, datagram, length);
    else
      c.SendUdp(datagram, length);
  }
}

}  // namespace

int PositionCarCount(int length) {
  switch (length) {
    case POSITION_HEADER_SIZE + 1 * POSITION_PACKET_SIZE: return 1;
    case POSITION_HEADER_SIZE + 2 * POSITION_PACKET_SIZE: return 2;
    case POSITION_HEADER_SIZE + 3 * POSITION_PACKET_SIZE: return 3;
    default: return 0;
  }
}

int32_t PositionHeaderStep(uint16_t header) {
  const uint32_t own = static_cast<uint32_t>(StepTarget);
  const int16_t back = static_cast<int16_t>(static_cast<uint16_t>(own - header));
  return static_cast<int32_t>(own - static_cast<uint32_t>(static_cast<int32_t>(back)) -
                              static_cast<uint32_t>(StepDelay));
}

int ReadPositionPacket(const uint8_t* records, int bytes, int32_t step, int clientIndex) {
  if (!Racing() || !records || bytes <= 0) return 0;
  Race* race = CurrentRace;
  const int count = bytes / POSITION_PACKET_SIZE;
  // A motion that is not a number would reach the physics of every computer.
  int finite = 1;
  for (int r = 0; r < count; ++r)
    if (!IsPositionFinite(records + r * POSITION_PACKET_SIZE)) finite = 0;
  int r = 0;
  for (int s = 0; r < count && s < race->playerCount && s < RACE_MAX_PLAYERS; ++s) {
    PlayerSlot& slot = race->slots[s];
    const uint8_t* record = records + r * POSITION_PACKET_SIZE;
    if (slot.info.id != record[0]) continue;
    if (clientIndex != 0 && slot.info.connection != clientIndex) return 0;
    if (!IsPositionFinite(record)) return 0;
    if (step >= POSITION_FIRST_STEP && step > slot.positionStep) {
      slot.positionStep = step;
      slot.positionPending = 1;
      std::memcpy(slot.lastPosition, record, POSITION_PACKET_SIZE);
      if (MprRecording) StashMprPositionPacket(step, slot.info.connection, record);
    }
    ++r;
  }
  return finite;
}

void UdpReceive() {
  uint8_t datagram[512];
  NetAddress from{};
  const int length = NetReceiveFrom(UdpSocket, datagram, sizeof datagram, &from);
  if (!ServerSide && length == GAME_TAG_SIZE && std::memcmp(datagram, GameTag, GAME_TAG_SIZE) == 0) UdpHelloAnswered = 1;
  if (ServerSide && length == GAME_TAG_SIZE) ReceiveJoinerHello(datagram, length, from);
  if (ServerSide && GameState != GAME_RACE) return;
  const int n = PositionCarCount(length);
  if (!n) return;
  const int32_t step = PositionHeaderStep(Header(datagram));
  if (!ServerSide) {
    ReadPositionPacket(datagram + POSITION_HEADER_SIZE, n * POSITION_PACKET_SIZE, step, 0);
    return;
  }
  const NetConnection* sender = GuestAt(from);
  if (!sender) return;
  if (ReadPositionPacket(datagram + POSITION_HEADER_SIZE, n * POSITION_PACKET_SIZE, step, sender->clientIndex))
    Relay(sender, datagram, length);
}

void ReadTcpPositions(int, int length, const uint8_t* data) {
  if (ServerSide || !data) return;
  const int n = PositionCarCount(length);
  if (!n) return;
  ReadPositionPacket(data + POSITION_HEADER_SIZE, n * POSITION_PACKET_SIZE, PositionHeaderStep(Header(data)), 0);
}

void ApplyDuePositions() {
  Race* race = CurrentRace;
  if (!race || GameState != GAME_RACE) return;
  Car* viewed = RaceViewedCar();
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    PlayerSlot& slot = race->slots[i];
    if (!slot.positionPending || slot.positionStep > race->raceClock) continue;
    slot.positionPending = 0;
    if (!slot.car) continue;
    PositionPacket record;
    std::memcpy(record.bytes, slot.lastPosition, POSITION_PACKET_SIZE);
    ApplyPositionPacket(slot.car, &record, slot.positionStep, slot.car == viewed ? 1 : 0);
  }
}
