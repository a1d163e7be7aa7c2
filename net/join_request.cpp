/*
 * Takes a request to join the race from the computer that asks to the host that decides. The
 * asking side fills in a PlayerInfo, refuses early what it can judge itself and sends the rest to
 * the host. There AdmitJoinRequest checks again, with separate rules for its own requests and for
 * guests, and stamps the player with connection and id. An admitted player leaves as an update
 * packet in the frame bundle; this code does not change the race itself.
 */
#include "net/join_request.h"

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/language.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_commands.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master.h"
#include "net/unique_id_recycle.h"
#include "race/player_info.h"
#include "race/race.h"
#include "world/world.h"

namespace {

constexpr int NUMBERED_HOST_LOADING = 1;
constexpr int NUMBERED_NAME_USED = 29;
constexpr int NUMBERED_RACE_FULL = 30;

int StartPlaces() {
  const World* world = CurrentWorld;
  // Without a world one place is assumed, so a first player still fits.
  return world ? world->GetStartPositionCount() : 1;
}

int PlayersOfClient(const Race& race, int client) {
  int n = 0;
  for (int i = 0; i < race.playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race.slots[i].info.connection == client) ++n;
  return n;
}

void ShowCount(const char* format, int value) {
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, value);
  AddErrorMessage(line);
}

// The reason a guest's request is refused, as the text sent back to it
// (numbered texts in English, translated where they are shown); null when
// it is admitted.
const char* GuestRefusal(const Race& race, int client, const PlayerInfo& info, char* buffer, int size) {
  if (IsTrackChanging()) return GetEnglishNumberedText(NUMBERED_HOST_LOADING);
  if (PlayersOfClient(race, client) >= CfgCarsPerGuest) {
    // This text is built in the caller's buffer, which must stay alive until the reply is sent.
    std::snprintf(buffer, static_cast<size_t>(size), TXT_3n_maxgstcr, CfgCarsPerGuest);
    return buffer;
  }
  if (race.playerCount >= CfgCarsInRace) return GetEnglishNumberedText(NUMBERED_RACE_FULL);
  char name[PLAYER_NAME_FIELD + 1];
  // The name may fill its field with no terminator, so it is copied into an array one byte longer.
  std::memcpy(name, info.name, PLAYER_NAME_FIELD);
  name[PLAYER_NAME_FIELD] = 0;
  if (CurrentRace->IsNameInUse(name, client)) return GetEnglishNumberedText(NUMBERED_NAME_USED);
  return nullptr;
}

// True when this computer's own request is refused (with its message).
bool RefuseOwnRequest(const Race& race) {
  if (IsTrackChanging()) {
    AddErrorMessage(TXT_3a_loadtrck);
    return true;
  }
  // The start places and MaxRacePlayers apply everywhere. Multiplayer also needs a loaded world
  // and room under CfgCarsInRace.
  const bool full = race.playerCount >= StartPlaces() || race.playerCount >= MaxRacePlayers ||
                    (InMultiplayer && (!CurrentWorld || race.playerCount >= CfgCarsInRace));
  if (full) AddErrorMessage(GetNumberedText(NUMBERED_RACE_FULL));
  return full;
}

}  // namespace

void SendJoinRequest() {
  PlayerInfo info;
  info.FillLocal();
  SendJoinRequestFor(info);
}

void SendJoinRequestFor(const PlayerInfo& info) {
  if (const Race* race = CurrentRace) {
    // The host's own car limit is tested only here; RefuseOwnRequest does not repeat it.
    if (IsMultiplayerHost() && PlayersOfClient(*race, OwnConnection) >= CfgCarsPerHost) {
      ShowCount(TXT_3n_maxhostc, CfgCarsPerHost);
      return;
    }
    if (race->playerCount >= StartPlaces()) {
      AddErrorMessage(GetNumberedText(NUMBERED_RACE_FULL));
      return;
    }
  }
  uint8_t packet[PKT_JOIN_REQUEST_SIZE] = {PKT_JOIN_REQUEST};
  info.Write(packet + 4);
  SendToHost(packet, PKT_JOIN_REQUEST_SIZE);
}

int AdmitJoinRequest(int client, const PlayerInfo& info) {
  Race* race = CurrentRace;
  if (!race || client < 0 || client >= MAX_CLIENTS) return 0;
  if (client == OwnConnection || !InMultiplayer) {
    if (RefuseOwnRequest(*race)) return 0;
  } else {
    char buffer[COMMAND_ERROR_SIZE];
    if (const char* refusal = GuestRefusal(*race, client, info, buffer, sizeof buffer)) {
      ReplyText(refusal, client);
      return 0;
    }
  }
  // Connection and id are overwritten in a copy, so the values in the request do not count. The id
  // is drawn after all checks, so a refused request uses none.
  PlayerInfo admitted = info;
  admitted.connection = static_cast<uint8_t>(client);
  admitted.id = AssignUniqueId();
  uint8_t packet[BUNDLE_UPDATE_PLAYER_SIZE] = {PKT_UPDATE_PLAYER};
  admitted.Write(packet + 4);
  AddFramePacket(packet, BUNDLE_UPDATE_PLAYER_SIZE);
  SendFrameBundle();
  return 1;
}
