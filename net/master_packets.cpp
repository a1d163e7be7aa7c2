/*
 * Builds the messages a host sends to the master server and hands them to one of two senders.
 * Packets with a three-letter tag go through SendTaggedMasterPacket, and all but the join answer
 * first pass SendListed, which holds them back unless IsHostOnMaster. Reports tied to one client
 * start with a master user id and go through SendMasterGamePacket with a type byte. Clients,
 * tracks and cars out of range end a report before anything is sent.
 */
#include "net/master_packets.h"

#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/le_bytes.h"
#include "base/program_mode.h"
#include "base/string_helpers.h"
#include "net/master_link.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master_report.h"
#include "net/track_codes.h"
#include "net/lap_time_packet.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"

namespace {

constexpr int kTrackCount = 4;  // the built-in track table

// A packet that only a host on the master sends.
int SendListed(const uint8_t* packet, int length) {
  return IsHostOnMaster() ? SendTaggedMasterPacket(packet, length) : 0;
}

bool ValidClient(int client) { return client >= 0 && client < MAX_CLIENTS; }

// A report of the client's user id alone.
int SendUserIdReport(int client, uint8_t type, uint32_t userId) {
  uint8_t payload[4];
  PutLe32(payload, userId);
  return SendMasterGamePacket(client, type, payload, sizeof payload);
}

}  // namespace

void BuildHostVersion(uint8_t out[HVP_SIZE]) {
  std::memcpy(out, "HVP", 4);
  std::memcpy(out + 4, MASTER_VERSION, 4);
}

int BuildHostInfo(uint8_t out[HIP_SIZE]) {
  // A track outside the built-in table has no index to send, so no packet is built and
  // SendHostInfo returns -1, apart from the 0 of a host that is not on the master.
  const int track = TrackCodeIndex(SelectedTrack, nullptr);
  if (track < 0 || track >= kTrackCount) return 0;
  std::memset(out, 0, HIP_SIZE);
  std::memcpy(out, "HIP", 4);
  out[4] = static_cast<uint8_t>(track);
  // The config counts from 1 and goes out from 0: 3 becomes 2, while 1 and 0 both become 0.
  out[5] = static_cast<uint8_t>(TrackChoice.config > 0 ? TrackChoice.config - 1 : 0);
  out[6] = static_cast<uint8_t>(TrackChoice.reversed ? 1 : 0);
  // Outside MODE_NORMAL one connection fewer is reported: a CfgMaxConns of 16 goes out as 15.
  out[7] = static_cast<uint8_t>(ProgramMode == MODE_NORMAL ? CfgMaxConns : CfgMaxConns - 1);
  int32_t flags = CfgMPFlags;
  if (QualifyMinutes > 0) flags |= HIP_FLAG_QUALIFYING;
  if (CfgGamePass[0]) flags |= HIP_FLAG_PASSWORD;
  PutLe32(out + 8, static_cast<uint32_t>(CfgMPRules));
  PutLe32(out + 12, static_cast<uint32_t>(flags));
  return 1;
}

int BuildHostPlayers(int firstClient, uint8_t out[HPP_SIZE]) {
  std::memset(out, 0, HPP_SIZE);
  std::memcpy(out, "HPP", 4);
  int n = 0;
  // Stops at HPP_IDS ids, so later clients need another call with a higher firstClient. A client
  // whose id is 0 still takes a place. The third id, with n at 2, lands at byte 12.
  for (int c = firstClient < 0 ? 0 : firstClient; c < ConnectionCount && c < MAX_CLIENTS && n < HPP_IDS; ++c)
    PutLe32(out + 4 + 4 * n++, ClientMasterUserIds[c]);
  return n;
}

int SendHostVersion() {
  uint8_t p[HVP_SIZE];
  BuildHostVersion(p);
  return SendListed(p, sizeof p);
}

int SendHostInfo() {
  uint8_t p[HIP_SIZE];
  if (!BuildHostInfo(p)) return -1;
  return SendListed(p, sizeof p);
}

int SendHostPlayers(int firstClient) {
  uint8_t p[HPP_SIZE];
  return BuildHostPlayers(firstClient, p) ? SendListed(p, sizeof p) : 0;
}

int ReportUserJoined(uint32_t userId) {
  if (!userId) return 0;
  uint8_t p[JOJ_SIZE] = {'J', 'O', 'J', 0};
  PutLe32(p + 4, userId);
  return SendListed(p, sizeof p);
}

int ReportUserLeft(uint32_t userId) {
  if (!userId) return 0;
  uint8_t p[JOL_SIZE] = {'J', 'O', 'L', 0};
  PutLe32(p + 4, userId);
  return SendListed(p, sizeof p);
}

int SendHostRaceStart(int laps, int qualifyMinutes) {
  uint8_t p[HRS_SIZE] = {'H', 'R', 'S', 0};
  p[4] = static_cast<uint8_t>(laps);
  p[5] = static_cast<uint8_t>(qualifyMinutes);
  return SendListed(p, sizeof p);
}

int SendJoinAnswer(uint32_t ticketId, uint16_t answer) {
  uint8_t p[JOK_SIZE] = {'J', 'O', 'K', 0};
  PutLe32(p + 4, ticketId);
  PutLe16(p + 8, answer);
  // Skips SendListed, so the answer to a joiner is not held back by its IsHostOnMaster test.
  return SendTaggedMasterPacket(p, sizeof p);
}

int SendSkinName(const char* skin) {
  uint8_t p[SKI_SIZE] = {'S', 'K', 'I', 0};
  CopyBounded(reinterpret_cast<char*>(p + 4), skin, 16);
  return SendListed(p, sizeof p);
}

// Splits the time into bytes for minutes, seconds and hundredths: 8345 gives 1, 23, 45. A negative
// time counts as 0; minutes stop at 255 while the other two bytes still come from the full time.
void WriteMasterLapTime(int32_t hundredths, uint8_t out[4]) {
  const int32_t t = hundredths < 0 ? 0 : hundredths;
  const int32_t minutes = t / 6000;
  out[0] = static_cast<uint8_t>(minutes > 255 ? 255 : minutes);
  out[1] = static_cast<uint8_t>(t / 100 % 60);
  out[2] = static_cast<uint8_t>(t % 100);
  out[3] = 0;
}

int ReportLapToMaster(int client, uint32_t userId, int track, int config, int reversed, int car, int32_t hundredths) {
  if (track < 0 || track >= kTrackCount || car < 0 || car >= CAR_MODEL_COUNT) return 0;
  uint8_t payload[12];
  PutLe32(payload, userId);
  payload[4] = static_cast<uint8_t>(track);
  payload[5] = static_cast<uint8_t>(config > 0 ? config - 1 : 0);
  payload[6] = static_cast<uint8_t>(reversed ? 1 : 0);
  payload[7] = static_cast<uint8_t>(car);
  WriteMasterLapTime(hundredths, payload + 8);
  return SendMasterGamePacket(client, MR_LAP, payload, sizeof payload);
}

int ReportSplitToMaster(int client, int split, int32_t hundredths) {
  if (!ValidClient(client)) return 0;
  // The clamp keeps a stray split index from turning into the type of some other report: split 0
  // starts from 12, and the result stays within MR_SPLIT1 to MR_SPLIT3.
  int type = split + 12;
  if (type < MR_SPLIT1) type = MR_SPLIT1;
  if (type > MR_SPLIT3) type = MR_SPLIT3;
  uint8_t payload[8];
  PutLe32(payload, ClientMasterUserIds[client]);
  WriteMasterLapTime(hundredths, payload + 4);
  return SendMasterGamePacket(client, static_cast<uint8_t>(type), payload, sizeof payload);
}

int ReportQualifyingResult(int client, int position, int entrants) {
  if (!ValidClient(client)) return 0;
  uint8_t payload[8] = {};
  PutLe32(payload, ClientMasterUserIds[client]);
  payload[4] = static_cast<uint8_t>(position);
  payload[5] = static_cast<uint8_t>(entrants);
  return SendMasterGamePacket(client, MR_QUAL_RESULT, payload, sizeof payload);
}

int ReportUserValue(int client, uint32_t value) {
  if (!ValidClient(client)) return 0;
  uint8_t payload[8];
  PutLe32(payload, ClientMasterUserIds[client]);
  PutLe32(payload + 4, value > MASTER_VALUE_LIMIT ? MASTER_VALUE_TOO_LARGE : value);
  return SendMasterGamePacket(client, MR_USER_VALUE, payload, sizeof payload);
}

int SendMasterUserEvent(int client, uint8_t type) {
  if (!ValidClient(client)) return 0;
  return SendUserIdReport(client, type, ClientMasterUserIds[client]);
}

int ReportJoinedRace(int client, int car) {
  if (!ValidClient(client) || car < 0 || car >= CAR_MODEL_COUNT) return 0;
  uint8_t payload[8] = {};
  PutLe32(payload, ClientMasterUserIds[client]);
  payload[4] = static_cast<uint8_t>(car);
  return SendMasterGamePacket(client, MR_JOINED_RACE, payload, sizeof payload);
}

void ReportLapTimeToMaster(const Race& race, const PlayerSlot& slot, uint8_t kind, int32_t hundredths) {
  if (!IsHostOnMaster()) return;
  const int client = slot.info.connection;
  if (!ValidClient(client)) return;
  if (kind == LAP_TIME_SPLIT) {
    // Finds the first split without a time: with splits[0] set and splits[1] 0 it is 1. The index
    // stops at CAR_SPLIT_COUNT - 1 without reading that entry; a slot without a car reports 0.
    int split = 0;
    if (slot.car)
      while (split < CAR_SPLIT_COUNT - 1 && slot.car->splits[split]) ++split;
    ReportSplitToMaster(client, split, hundredths);
    return;
  }
  if (kind != LAP_TIME_LAP) return;
  // The slot's code is copied as a fixed number of bytes, so it gets a terminator here before
  // FindCarCode takes it as text.
  char code[CAR_CHOICE_CODE_SIZE + 1];
  std::memcpy(code, slot.carChoice.carCode, CAR_CHOICE_CODE_SIZE);
  code[CAR_CHOICE_CODE_SIZE] = 0;
  // Slots of other kinds still send their lap, but with user id 0 instead of the id of the
  // connection's user.
  const bool human = slot.info.kind == PK_LOCAL || slot.info.kind == PK_REMOTE;
  ReportLapToMaster(client, human ? ClientMasterUserIds[client] : 0, TrackCodeIndex(race.trackName, nullptr), race.config,
                    race.reversed, FindCarCode(code), hundredths);
}

void SendMasterRefreshes() {
  if (!IsHostOnMaster()) return;
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c) {
    if (!ClientMasterUserIds[c]) continue;
    // Subtracting unsigned and reading the difference as signed keeps the test right when the
    // clock wraps: clock 0x80000005 minus deadline 0x7FFFFFF0 is 21, so the deadline has passed. A
    // deadline equal to the clock is not yet due.
    if (static_cast<int32_t>(static_cast<uint32_t>(GameClockMs) - static_cast<uint32_t>(ClientInfo[c].masterDeadline)) <= 0)
      continue;
    SendUserIdReport(c, MR_REFRESH, ClientMasterUserIds[c]);
  }
}
