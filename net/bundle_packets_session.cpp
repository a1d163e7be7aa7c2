// The bundle packets of the session: the track, the race settings and the
// host's rules, the frame lag and packet rate, the vehicle constants, and
// the clients that come, fail to come and leave.
#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/language_texts.h"
#include "net/bundle_packets.h"
#include "net/bundle_packets_local.h"
#include "net/busy_refusal.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/frame_bundle_join.h"
#include "net/individual_packets.h"
#include "net/host_settings.h"
#include "net/insim_packets.h"
#include "net/join_handshake.h"
#include "net/lobby_calls.h"
#include "net/multiplayer_mode.h"
#include "net/new_guest.h"
#include "net/kick_votes.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/track_change_request.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "ui/message_list.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/human_model.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr int FRAME_LAG_MOST = 100;
constexpr int PACKETS_PER_SECOND_LEAST = 1;
constexpr int PACKETS_PER_SECOND_MOST = 6;
constexpr int WIND_LEVEL_MOST = 2;
constexpr int LAPS_MOST = 255;

// Laps as a race may have them: one on a path that is not a closed circuit.
int LimitLaps(int laps, const World* world) {
  const TrackPath* path = world ? world->currentPath : nullptr;
  const int most = !world || (path && (path->flags & PATH_CLOSED)) ? LAPS_MOST : 1;
  return laps < most ? laps : most;
}

void SetLaps(int laps) {
  RaceLaps = laps;
  if (CurrentRace) CurrentRace->laps = static_cast<uint8_t>(laps);
}

}  // namespace

void ReadChangeTrack(int, const uint8_t* p, int) { ReadTrackChangeRequest(p); }

void ReadFrameLag(int, const uint8_t* p, int) { FrameLag = p[1] < FRAME_LAG_MOST ? p[1] : FRAME_LAG_MOST; }

void ReadLagReport(int client, const uint8_t* p, int) {
  if (client >= 0 && client < MAX_CLIENTS) ClientInfo[client].reportedLag = p[1];
}

void ReadSetReady(int client, const uint8_t* p, int) {
  if (GameState != GAME_IDLE || client < 0 || client >= MAX_CLIENTS) return;
  ClientInfo[client].ready = p[1] ? 1 : 0;
  if (ClientInfo[client].ready && LobbyOpen()) LobbyTryStartRace();
  PostponeSync();
}

// The new guest's record is added on every machine at the same frame, as
// the next index of the client table. Its name ends within its 24 bytes and
// its user name within its 24, whatever the packet held.
void ReadNewGuest(int, const uint8_t* p, int) {
  if (CurrentWorld && CurrentWorld->IsLoading()) {
    AddSystemMessage(TXT_3a_gstnoldt);
    if (ServerSide) RemoveNewGuest();
    return;
  }
  if (ConnectionCount < 1 || ConnectionCount >= MAX_CLIENTS) return;
  const int client = ConnectionCount;
  IPClientInfo& guest = ClientInfo[client];
  guest = IPClientInfo{};
  guest.UCID = p[2];
  guest.forwardCount = static_cast<uint8_t>(NetConnectionCount.load(std::memory_order_acquire));
  std::memcpy(guest.nameAndPlate, p + 4, sizeof guest.nameAndPlate);
  guest.nameAndPlate[PLAYER_NAME_FIELD - 1] = 0;
  std::memcpy(guest.userName, p + 36, sizeof guest.userName);
  guest.userName[sizeof guest.userName - 1] = 0;
  guest.bundles.bundleCount = ProcessedFrame + 1;
  char name[PLAYER_NAME_FIELD + 1] = {};
  std::memcpy(name, guest.nameAndPlate, PLAYER_NAME_FIELD);
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, TXT_3a_gstconnd, name, guest.userName);
  AddSystemMessage(text);
  if (ServerSide) TakeNewGuestIn(client, p[1]);
  if (!ServerSide && !MprPlayback) {
    if (NetworkDebug) {
      std::snprintf(text, sizeof text, TXT_3n_newucidd, guest.UCID);
      AddSystemMessage(text);
    }
    SendEmptyBundleToNewcomer(guest.UCID);
  }
  ++ConnectionCount;
  InSimSendNewConnection(ConnectionCount - 1);
  if (StatusFileWriter) StatusFileWriter();
  JoinerState = JS_NONE;
  PlayerConnecting = 0;
  PostponeSync();
}

void ReadTrackLoaded(int client, const uint8_t*, int) {
  if (client >= 0 && client < MAX_CLIENTS) ClientInfo[client].trackLoaded = 1;
  AddSystemMessage(TXT_3a_trkloadd);
  PostponeSync();
  TrackChanging = WorldLoadingFlag = 0;
}

// The three slipstream constants of the vehicle simulation, as the bits
// of three floats.
void ReadSsConstants(int, const uint8_t* p, int) {
  for (int i = 0; i < 3; ++i) {
    const uint32_t bits = ReadPacketU32(p + 4 + 4 * i);
    std::memcpy(&SlipstreamConstants[i], &bits, sizeof bits);
  }
  AddSystemMessage(TXT_3a_sscnstup);
}

void ReadChangeQualifying(int, const uint8_t* p, int) {
  PostponeSync();
  QualifyMinutes = p[1];
  if (CurrentRace) CurrentRace->qualifyMinutes = p[1];
}

void ReadChangeLaps(int, const uint8_t* p, int) {
  const World* world = CurrentWorld;
  if (!world || (CurrentRace && CurrentRace->hotLapMode)) return;
  PostponeSync();
  SetLaps(LimitLaps(p[1], world));
}

void ReadChangeWind(int, const uint8_t* p, int) {
  PostponeSync();
  WindLevel = p[1] < WIND_LEVEL_MOST ? p[1] : WIND_LEVEL_MOST;
  if (CurrentRace) CurrentRace->wind = static_cast<uint8_t>(WindLevel);
}

void ReadGuestConnecting(int, const uint8_t*, int) {
  AddSystemMessage(TXT_3a_newgstcn);
  CancelVoteAndReset();
  ClearReadyFlags();
  PlayerConnecting = 1;
  PostponeSync();
  SendGuestListToNewGuest();
}

void ReadGuestFailed(int, const uint8_t*, int) {
  AddSystemMessage(TXT_3a_newgstfl);
  JoinerState = JS_NONE;
  PlayerConnecting = 0;
  PostponeSync();
}

void ReadSetupSent(int client, const uint8_t* p, int) {
  if (p[1] != OwnConnection || client < 0 || client >= MAX_CLIENTS) return;
  const PlayerSlot* slot = SlotOfClient(client);
  if (slot && slot->car)
    ShowWithName(ByFigureBody(*slot, TXT_3a_sentsthe, TXT_3a_sentstsh, TXT_3a_sentstnn), slot->info.name);
  ClientInfo[client].setupReceived = 1;
}

void ReadPacketsPerSecond(int, const uint8_t* p, int) {
  int n = p[1];
  if (n < PACKETS_PER_SECOND_LEAST) n = PACKETS_PER_SECOND_LEAST;
  if (n > PACKETS_PER_SECOND_MOST) n = PACKETS_PER_SECOND_MOST;
  CfgPacksPerSec = n;
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, TXT_3a_packpers, n);
  AddSystemMessage(text);
}

// Laps set together with a new layout marker: the results and the
// qualifying go.
void ReadChangeLapsClear(int, const uint8_t* p, int) {
  Race* race = CurrentRace;
  if (race && race->hotLapMode) return;
  PostponeSync();
  if (race) race->ClearResults();
  QualifyMinutes = 0;
  if (race) race->qualifyMinutes = 0;
  SetLaps(LimitLaps(p[1], CurrentWorld));
}

void ReadAllowedCars(int, const uint8_t* p, int) { AllowedCars = static_cast<int32_t>(ReadPacketU32(p + 4)); }

void ReadHostFlags(int, const uint8_t* p, int) { HostFlags = static_cast<int32_t>(ReadPacketU32(p + 4)); }

// The client named by its UCID, or by its index when the UCID is 0, is
// removed after the frame.
void ReadLeave(int, const uint8_t* p, int) {
  const int count = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  const int client = p[2] ? FindClientByUcid(p[2]) : p[1];
  if ((p[2] && client == 0) || client >= count) {
    AddSystemMessage(TXT_3a_cantrmun);
    return;
  }
  IPClientInfo& leaving = ClientInfo[client];
  leaving.bundles.removePending = 1;
  if (NetworkDebug) {
    char name[PLAYER_NAME_FIELD + 1] = {};
    std::memcpy(name, leaving.nameAndPlate, PLAYER_NAME_FIELD);
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, TXT_3a_leavefrm, ProcessedFrame, name);
    AddSystemMessage(text);
  }
}
