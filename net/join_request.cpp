#include "net/join_request.h"

#include <cstring>

#include "base/language.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master.h"
#include "net/unique_id_recycle.h"
#include "race/player_info.h"
#include "race/race.h"
#include "world/world.h"

namespace {

int StartPlaces() {
  const World* world = CurrentWorld;
  return world ? world->GetStartPositionCount() : 1;
}

}  // namespace

void SendJoinRequest() {
  PlayerInfo info;
  info.FillLocal();
  SendJoinRequestFor(info);
}

void SendJoinRequestFor(const PlayerInfo& info) {
  if (!IsGuestGame()) {
    AdmitJoinRequest(OwnConnection, info);
    return;
  }
  uint8_t packet[PKT_JOIN_REQUEST_SIZE] = {PKT_JOIN_REQUEST};
  info.Write(packet + 4);
  SendToHost(packet, PKT_JOIN_REQUEST_SIZE);
}

int AdmitJoinRequest(int client, const PlayerInfo& info) {
  Race* race = CurrentRace;
  if (!race || client < 0 || client >= MAX_CLIENTS) return 0;
  const bool own = client == OwnConnection;
  if (TrackChanging || (CurrentWorld && CurrentWorld->IsLoading())) {
    if (own) AddErrorMessage(TXT_3a_loadtrck);
    return 0;
  }
  if (race->playerCount >= MaxRacePlayers || race->playerCount >= StartPlaces()) {
    if (own) AddErrorMessage(LocaliseNumberedText("Race is full"));
    return 0;
  }
  PlayerInfo admitted = info;
  admitted.connection = static_cast<uint8_t>(client);
  admitted.id = AssignUniqueId();
  uint8_t packet[BUNDLE_UPDATE_PLAYER_SIZE] = {PKT_UPDATE_PLAYER};
  admitted.Write(packet + 4);
  AddFramePacket(packet, BUNDLE_UPDATE_PLAYER_SIZE);
  SendFrameBundle();
  return 1;
}
