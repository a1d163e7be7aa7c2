#include "net/bundle_packets.h"

#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "gfx/colour_config.h"
#include "net/bundle_packets_local.h"
#include "net/busy_refusal.h"
#include "net/individual_packets.h"
#include "net/lobby_calls.h"
#include "net/multiplayer_state.h"
#include "race/race.h"
#include "ui/message_list.h"
#include "vehicle/human_model.h"

namespace {

// What the reader checks of a type before its handler runs.
enum : uint8_t {
  FROM_HOST = 1,           // taken only from client 0: only the host sends it
  QUIET_WHEN_CONNECTING = 2,  // dropped without a message while a player connects
};

struct BundlePacketRule {
  uint8_t type;
  uint8_t size;      // bytes the packet has at least
  uint8_t flags;     // FROM_HOST, QUIET_WHEN_CONNECTING
  uint8_t playerAt;  // byte of a player id that must be one of the sender's players; 0 none
  const char** action;  // the action word of a type dropped while a player connects, or null
  void (*read)(int client, const uint8_t* p, int size);
};

// Every type that travels in frame bundles, in type order.
const BundlePacketRule Rules[] = {
    {PKT_CAR_VALUE, 4, 0, 1, nullptr, ReadCarValue},
    {PKT_UPDATE_PLAYER, 64, 0, 0, &TXT_3a_updplayr, ReadUpdatePlayer},  // the handler checks its sender
    {PKT_UPDATE_CAR, 240, 0, 1, &TXT_3a_updcarwd, ReadUpdateCar},
    {PKT_CHANGE_NAME, 36, 0, 0, &TXT_3a_chgnamwd, ReadChangeName},
    {PKT_CHANGE_PLAYER, 4, 0, 0, &TXT_3a_chgplywd, ReadChangePlayer},
    {PKT_SWAP_SIDE, 4, 0, 0, &TXT_3a_swpsidwd, ReadSwapSide},
    {PKT_CHANGE_TRACK, 36, FROM_HOST, 0, &TXT_3a_chgtrkwd, ReadChangeTrack},
    {PKT_REMOVE_PLAYER, 4, 0, 0, &TXT_3a_rmplayer, ReadRemovePlayer},
    {PKT_FRAME_LAG, 4, FROM_HOST | QUIET_WHEN_CONNECTING, 0, nullptr, ReadFrameLag},
    {PKT_LAG_REPORT, 4, 0, 0, nullptr, ReadLagReport},
    {PKT_SET_READY, 4, 0, 0, &TXT_3a_setready, ReadSetReady},
    {PKT_START_ORDER, BUNDLE_START_ORDER_SIZE, 0, 0, nullptr, ReadStartOrder},
    {PKT_PLAYER_ACTION, 4, 0, 0, nullptr, ReadPlayerAction},
    {PKT_PIT, 4, 0, 0, &TXT_3a_pitword_, ReadPit},
    {PKT_NEW_GUEST, 60, FROM_HOST, 0, nullptr, ReadNewGuest},
    {PKT_TRACK_LOADED, 4, 0, 0, nullptr, ReadTrackLoaded},
    {PKT_SS_CONSTANTS, 16, FROM_HOST, 0, nullptr, ReadSsConstants},
    {PKT_FINISHED, 8, 0, 1, nullptr, ReadFinished},
    {PKT_CHANGE_QUAL, 4, 0, 0, &TXT_3a_chgqulwd, ReadChangeQualifying},
    {PKT_CHANGE_LAPS, 4, 0, 0, &TXT_3a_chglapwd, ReadChangeLaps},
    {PKT_CHANGE_WIND, 4, 0, 0, &TXT_3a_chgwndwd, ReadChangeWind},
    {PKT_HORN, 4, 0, 0, nullptr, ReadHorn},
    {PKT_CAR_SWITCH, 4, 0, 0, nullptr, ReadCarSwitch},
    {PKT_GUEST_CONNECTING, 8, FROM_HOST, 0, nullptr, ReadGuestConnecting},
    {PKT_GUEST_FAILED, 8, FROM_HOST, 0, nullptr, ReadGuestFailed},
    {PKT_SETUP_SENT, 4, 0, 0, nullptr, ReadSetupSent},
    {PKT_SYNC_REQUEST, 8, FROM_HOST, 0, nullptr, ReadSyncRequest},
    {PKT_LAP_TIME, 8, 0, 2, nullptr, ReadLapTime},
    {PKT_WIND, 12, FROM_HOST, 0, nullptr, ReadWind},
    {PKT_PPS, 4, FROM_HOST | QUIET_WHEN_CONNECTING, 0, nullptr, ReadPacketsPerSecond},
    {PKT_LAYOUT_EDIT, 12, FROM_HOST, 0, nullptr, ReadLayoutEdit},
    {PKT_LAYOUT_CHUNK, 132, FROM_HOST, 0, nullptr, ReadLayoutChunk},
    {PKT_SYNC_REPLY, 12, 0, 0, nullptr, ReadSyncReply},
    {PKT_TIME_PENALTY, 4, 0, 2, nullptr, ReadTimePenalty},
    {PKT_CHANGE_LAPS_CLEAR, 4, 0, 0, &TXT_3a_chglapwd, ReadChangeLapsClear},
    {PKT_ALLOWED_CARS, 8, FROM_HOST, 0, &TXT_3a_chginfwd, ReadAllowedCars},
    {PKT_HOST_FLAGS, 8, FROM_HOST, 0, &TXT_3a_chginfwd, ReadHostFlags},
    {PKT_CHANGE_INFO, 24, 0, 0, &TXT_3a_chginfwd, ReadChangeInfo},
    {PKT_LEAVE, 4, FROM_HOST, 0, nullptr, ReadLeave},
};

const BundlePacketRule* FindRule(int type) {
  for (const BundlePacketRule& rule : Rules)
    if (rule.type == type) return &rule;
  return nullptr;
}

// A packet naming a player is taken only from the client the player
// belongs to; an id that is no player goes to the handler, which reports it.
bool SenderOwnsPlayer(int client, int id) {
  const PlayerSlot* slot = CurrentRace ? CurrentRace->FindPlayerById(id) : nullptr;
  return !slot || slot->info.connection == client;
}

// The packet is dropped while a player connects; from this machine's own
// client with its refusal (a car only for this machine's human player,
// whose garage waiting for the car can then be used again).
void RefuseWhileConnecting(int client, const BundlePacketRule& rule, const uint8_t* p) {
  if (!rule.action || client != OwnConnection) return;
  if (rule.type == PKT_UPDATE_CAR) {
    const PlayerSlot* slot = CurrentRace ? CurrentRace->FindPlayerById(p[1]) : nullptr;
    if (!slot || slot->info.kind != PK_LOCAL) return;
    LobbyGarageJoinRefused();
  }
  ReportPlayerConnecting(*rule.action);
}

}  // namespace

uint32_t ReadPacketU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void ShowWithName(const char* format, const char* name) {
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, format, name);
  AddSystemMessage(text);
}

const char* ByFigureBody(const PlayerSlot& slot, const char* his, const char* her, const char* other) {
  const int body = HumanModel::GetFigureBody(slot.info.model);
  return body == HUMAN_BODY_MALE ? his : body == HUMAN_BODY_FEMALE ? her : other;
}

PlayerSlot* SlotOfClient(int client) { return CurrentRace ? CurrentRace->FindPlayerOfConnection(client) : nullptr; }

void CleanSkinName(char* field, int size, bool cut) {
  char name[HELMET_SKIN_SIZE + COLOUR_CONFIG_NAME_SIZE + 1] = {};
  if (size <= 0 || size >= static_cast<int>(sizeof name)) return;
  const int kept = cut ? size - 1 : size;
  std::memcpy(name, field, static_cast<size_t>(kept));
  SanitiseFileName(name);
  std::memset(field, 0, static_cast<size_t>(size));
  std::memcpy(field, name, strnlen(name, static_cast<size_t>(kept)));
}

int BundlePacketSize(int type) {
  if (type == PKT_START_ORDER) return BUNDLE_START_ORDER_LONG_SIZE;
  const BundlePacketRule* rule = FindRule(type);
  return rule ? rule->size : 0;
}

const char* ConnectingActionWord(int type) {
  const BundlePacketRule* rule = FindRule(type);
  if (!rule) return nullptr;
  if (rule->action) return *rule->action;
  return rule->flags & QUIET_WHEN_CONNECTING ? "" : nullptr;
}

bool IsHostOnlyBundlePacket(int type) {
  const BundlePacketRule* rule = FindRule(type);
  return rule && (rule->flags & FROM_HOST);
}

void ReadGamePackets(int client, int length, const uint8_t* data) {
  int at = 0;
  while (at < length) {
    const int size = data[at];
    if (size == 0 || at + 1 + size > length) return;
    const uint8_t* p = data + at + 1;
    at += 1 + size;
    const BundlePacketRule* rule = FindRule(p[0]);
    // Every check below reads only the packet and the bundle's client index,
    // the same on every machine, so every machine drops the same packets.
    if (!rule || size < rule->size) continue;
    if ((rule->flags & FROM_HOST) && client != 0) continue;
    if (rule->playerAt && !SenderOwnsPlayer(client, p[rule->playerAt])) continue;
    if (PlayerConnecting && (rule->action || (rule->flags & QUIET_WHEN_CONNECTING))) {
      RefuseWhileConnecting(client, *rule, p);
      continue;
    }
    rule->read(client, p, size);
  }
}
