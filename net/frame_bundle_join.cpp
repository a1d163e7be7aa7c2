/*
 * Brings a newcomer into a session that is already running. The host sends it a start frame and
 * the step delay, followed by an empty bundle on the same connection; guests send their empty
 * bundle through the host. On the newcomer, ReadFrameStart shifts the queue of each client to
 * begin at the start frame, then sets the step counters to it.
 */
#include "net/frame_bundle_join.h"

#include <cstdint>
#include <cstdio>

#include "base/game_clock.h"
#include "base/language.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/tcp_frames.h"
#include "ui/message_list.h"

namespace {

void DebugInt(const char* format, int value) {
  if (!NetworkDebug) return;
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, value);
  AddSystemMessage(line);
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// An empty bundle's payload: channel 0, the stamp, the lead value.
void WriteEmptyBundle(uint8_t payload[5], int16_t lead) {
  payload[0] = 0;
  payload[1] = static_cast<uint8_t>(LastBundleStep & 0xFF);
  payload[2] = static_cast<uint8_t>((LastBundleStep >> 8) & 0xFF);
  payload[3] = static_cast<uint8_t>(static_cast<uint16_t>(lead) & 0xFF);
  payload[4] = static_cast<uint8_t>(static_cast<uint16_t>(lead) >> 8);
}

}  // namespace

void SendFrameStart(int connection) {
  uint8_t start[PKT_FRAME_START_SIZE] = {PKT_FRAME_START};
  PutLe32(start + 4, static_cast<uint32_t>(ProcessedFrame + 1));
  PutLe32(start + 8, static_cast<uint32_t>(StepDelay));
  SendIndividual(connection, start, sizeof start);
  uint8_t empty[5];
  WriteEmptyBundle(empty, 0);
  SendFrameTo(connection, empty, sizeof empty);
}

void SendEmptyBundleToNewcomer(uint8_t ucid) {
  uint8_t packet[6] = {5};
  WriteEmptyBundle(packet + 1, 0);
  SendPacketViaHost(packet, ucid);
}

void ReadFrameStart(const uint8_t* packet, int length) {
  if (length < PKT_FRAME_START_SIZE || ProcessedFrame != 0) return;
  DebugInt(TXT_3n_rxpacket, packet[0]);
  const int32_t f = static_cast<int32_t>(GetLe32(packet + 4));
  // A frame number no session reaches (its clock origin, ten times it in
  // milliseconds, would not fit) is a damaged packet: no alignment.
  if (f < 0 || f > INT32_MAX / 10) return;
  // Steps last 10 ms, so step 0 is placed 10 * f ms back: at GameClockMs 50000 with f = 1200 the
  // origin becomes 38000.
  StepClockOrigin = GameClockMs - 10 * f;
  const int clients = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  for (int c = 0; c < clients; ++c) {
    BundleQueue& q = ClientInfo[c].bundles;
    if (q.unread == 0) {
      q.bundleCount = f;
      continue;
    }
    // firstFrame holds 16 bits, so only the low 16 bits of f can be compared. With f = 1200, a
    // queue starting at 1205 gets five empty entries, one starting at 1198 loses two.
    const int d = q.firstFrame - (f & 0xFFFF);
    DebugInt(TXT_3n_differnc, d);
    if (d > 0)
      q.InsertEmptyInFront(d);
    else
      q.DropFront(-d);
    // The sum is f without its low 16 bits, the part firstFrame could not hold: f = 70000 and
    // firstFrame = 4470 give d = 6 and a rise of 65536; below 65536 it is 0.
    q.bundleCount += d + f - q.firstFrame;
    DebugInt(TXT_3n_usededuc, d + f - q.firstFrame);
  }
  StepTarget = LastBundleFrame = ProcessedFrame = f;
  StepDelay = static_cast<int32_t>(GetLe32(packet + 8));
}
