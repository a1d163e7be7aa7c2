/*
 * Builds the datagrams for an InSim program and hands them to InSimSend, which counts them and
 * keeps a copy of the last in InSimSent. The notices need InSimOpen to be 2, the race order needs
 * tracking to be on. Packets start zeroed, so bytes left unwritten are zero.
 */
#include "net/insim_send.h"

#include <cstring>

#include "base/config.h"
#include "base/game_kind.h"
#include "net/insim.h"
#include "net/insim_tracking.h"
#include "net/multiplayer_state.h"

InSimSendLog InSimSent;

void InSimSend(const uint8_t* packet, int length) {
  // A length outside 0 to 256 is dropped uncounted, since lastPacket holds 256 bytes.
  if (length < 0 || length > INSIM_PACKET_LIMIT) return;
  InSimSent.count++;
  InSimSent.lastLength = length;
  std::memcpy(InSimSent.lastPacket, packet, static_cast<size_t>(length));
}

namespace {

constexpr int kInSimConnected = 2;

void PutTag(uint8_t* packet, const char* tag) {
  for (int i = 0; i < 3 && tag[i]; ++i) packet[i] = static_cast<uint8_t>(tag[i]);
}

}  // namespace

void InSimSendValue(const char* tag, uint32_t value) {
  if (InSimOpen != kInSimConnected) return;
  uint8_t packet[8] = {};
  PutTag(packet, tag);
  for (int i = 0; i < 4; ++i) packet[4 + i] = static_cast<uint8_t>(value >> (8 * i));
  InSimSend(packet, sizeof packet);
}

void InSimSendMultiplayerInfo() {
  if (InSimOpen != kInSimConnected) return;
  uint8_t packet[40] = {};
  PutTag(packet, "ISM");
  if (InMultiplayer && !MprPlayback) {
    packet[4] = ServerSide ? 1 : 0;
    const char* name = ServerSide ? CfgGameName : JoinedHostName;
    // At most 31 characters are copied, so byte 39 stays zero and ends the name.
    std::memcpy(packet + 8, name, strnlen(name, 31));
  }
  InSimSend(packet, sizeof packet);
}

void InSimSendVoteCancel() { InSimSendValue("VTC", 0); }

void InSimSendRaceOrder(const uint8_t* ids, int count, int players) {
  if (!IsInSimTracking()) return;
  uint8_t packet[64] = {};
  PutTag(packet, "REO");
  // 28 pairs fill bytes 4 to 59, clear of the player count at byte 61.
  if (count > 28) count = 28;
  for (int i = 0; i < count; ++i) {
    packet[4 + 2 * i] = static_cast<uint8_t>(i);
    packet[5 + 2 * i] = ids[i];
  }
  packet[61] = static_cast<uint8_t>(players);
  InSimSend(packet, sizeof packet);
}
