/*
 * Frames packets for the host's master link and hands them to MasterFrameSender, the pointer that
 * also tells whether the link is open. Tagged packets go out behind a bare length byte, while game
 * reports gain the tag and a type through BuildMasterGameFrame. WriteMasterResult and
 * WriteMasterRaceTime lay out the payload such a report carries.
 */
#include "net/packet_to_master_report.h"

#include <cstring>

#include "base/game_clock.h"
#include "race/game_state.h"

uint32_t ClientMasterUserIds[MAX_CLIENTS] = {};
void (*MasterFrameSender)(const uint8_t* frame, int length) = nullptr;

namespace {
constexpr char MASTER_REPORT_TAG[4] = {'Z', 'V', 'P', 0};
constexpr uint32_t kMasterPresenceMs = 240000;
}  // namespace

int SendTaggedMasterPacket(const uint8_t* packet, int length) {
  // At most 254 bytes, so that with its length byte a frame ends within the 256-byte buffer.
  if (!MasterFrameSender || length < 1 || length > MASTER_REPORT_MAX - 1) return 0;
  uint8_t frame[MASTER_REPORT_MAX + 1];
  frame[0] = static_cast<uint8_t>(length);
  std::memcpy(frame + 1, packet, static_cast<size_t>(length));
  MasterFrameSender(frame, length + 1);
  return 1;
}

bool IsHostOnMaster() { return InMultiplayer && ServerSide && !MprPlayback && MasterFrameSender; }

int BuildMasterGameFrame(uint8_t type, const uint8_t* payload, int length, uint8_t* frame) {
  // The length byte counts tag, type and payload but not itself: a 16-byte result gives 21 in a
  // frame of 22 bytes.
  if (length < 0 || length + MASTER_REPORT_HEAD > MASTER_REPORT_MAX) return 0;
  frame[0] = static_cast<uint8_t>(length + MASTER_REPORT_HEAD);
  std::memcpy(frame + 1, MASTER_REPORT_TAG, 4);
  frame[5] = type;
  if (length > 0) std::memcpy(frame + 6, payload, static_cast<size_t>(length));
  return length + MASTER_REPORT_HEAD + 1;
}

int SendMasterGamePacket(int client, uint8_t type, const uint8_t* payload, int length) {
  if (!IsHostOnMaster() || client < 0 || client >= MAX_CLIENTS) return 0;
  uint8_t frame[MASTER_REPORT_MAX + 1];
  const int size = BuildMasterGameFrame(type, payload, length, frame);
  // A payload that does not fit leaves the deadline as it was.
  if (size == 0) return 0;
  // The report confirms the client's presence for the next 240 s.
  ClientInfo[client].masterDeadline = static_cast<int32_t>(static_cast<uint32_t>(GameClockMs) + kMasterPresenceMs);
  MasterFrameSender(frame, size);
  return 1;
}

void WriteMasterRaceTime(int32_t hundredths, uint8_t out[5]) {
  const int32_t t = hundredths < 0 ? 0 : hundredths;
  // 372345 hundredths give 1, 2, 3, 45, 0: one hour, two minutes, 3.45 s.
  const int32_t hours = t / 360000;
  out[0] = static_cast<uint8_t>(hours > 255 ? 255 : hours);
  out[1] = static_cast<uint8_t>(t / 6000 % 60);
  out[2] = static_cast<uint8_t>(t / 100 % 60);
  out[3] = static_cast<uint8_t>(t % 100);
  out[4] = 0;
}

void WriteMasterResult(const MasterResultReport& r, uint8_t out[MASTER_RESULT_SIZE]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(r.userId >> (8 * i));
  out[4] = r.track;
  out[5] = r.config;
  out[6] = r.reversed;
  out[7] = r.car;
  out[8] = r.place;
  out[9] = r.players;
  out[10] = r.laps;
  WriteMasterRaceTime(r.raceTime, out + 11);
}
