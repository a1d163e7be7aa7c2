#include "net/bundle_packets.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/insim_packets.h"
#include "net/lobby_calls.h"
#include "net/multiplayer_state.h"
#include "net/track_change_request.h"
#include "race/car_packet.h"
#include "race/game_state.h"
#include "race/game_session.h"
#include "race/player_cars.h"
#include "race/race_commands.h"
#include "race/race.h"
#include "race/frame_stream.h"
#include "race/race_settings.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/human_model.h"
#include "world/ai_names.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world/wind.h"
#include "world/track_path.h"
#include "world/track_table.h"
#include "world/world.h"

namespace {

bool RaceIdle() { return GameState == GAME_IDLE; }

// Shows a text with the player's name in its %s.
void ShowNamed(const char* format, const char* name) {
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, format, name);
  AddSystemMessage(text);
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

float ReadF32(const uint8_t* p) {
  uint32_t bits = ReadU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void OnFinished(const uint8_t* p) {
  Race* race = CurrentRace;
  if (!race) return;
  const int index = race->FindPlayerIndexById(p[1]);
  if (index < 0) return;
  const int32_t time = static_cast<int32_t>(ReadU32(p + 4));
  Car* car = race->slots[index].car;
  if (LayoutCheckpoints.autocrossStart) {
    race->SubmitResult(index, car ? car->bestLap : -1, time);
    if (car) std::strncpy(car->finishText, "FINISHED", sizeof car->finishText - 1);
  } else {
    race->InsertFinisher(index, time);
  }
  PostponeSync();
}

// A client's players go to the pits: in a race each human player's car is
// taken out and its car choice cleared; with no race running the client is
// no longer ready. This computer's own client then opens the garage.
void OnPit(int client) {
  Race* race = CurrentRace;
  if (GameState == GAME_RACE && race) {
    PostponeSync();
    for (int i = 0; i < race->playerCount; ++i) {
      PlayerSlot& slot = race->slots[i];
      if (slot.info.connection != client || !slot.car) continue;
      if (slot.info.kind != PK_LOCAL && slot.info.kind != PK_REMOTE) continue;
      ShowNamed(TXT_3a_pittedpl, slot.info.name);
      slot.car->ReportDistance(&slot);
      RemovePlayerCar(&slot);
      InSimSendPlayerPit(race, i);
      slot.info.flags |= PIF_PITTED;
      slot.carChoice = CarChoice{};
    }
  } else if (GameState == GAME_IDLE && client >= 0 && client < MAX_CLIENTS) {
    ClientInfo[client].ready = 0;
  } else {
    return;
  }
  if (client == OwnConnection) LobbyOpenGarage();
}

void OnTimePenalty(const uint8_t* p) {
  Race* race = CurrentRace;
  if (!race) return;
  PlayerSlot* slot = race->FindPlayerById(p[2]);
  if (!slot || !slot->car) return;
  slot->car->AddTimePenalty(p[1]);
  if (slot->car->remote) PlayObjectHitSound(slot->car);
}

// Horn (item CC_HORN, 0-5) or flash (CC_FLASH, 0-1) of the client's cars.
void OnCarSignal(int client, int item, int value, int most) {
  Race* race = CurrentRace;
  if (!race || (client == OwnConnection && !MprPlayback)) return;
  if (value > most) value = most;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    PlayerSlot& slot = race->slots[i];
    if (slot.info.connection == client && slot.car) slot.car->controls.item[item] = static_cast<uint16_t>(value);
  }
}

void OnUpdatePlayer(const uint8_t* p) {
  PostponeSync();
  PlayerInfo info;
  info.Read(p + 4);
  Race* race = CurrentRace;
  if (!race || info.connection >= ConnectionCount || info.connection >= MAX_CLIENTS) return;
  if (RaceIdle()) {
    race->UpdatePlayer(info);
    return;
  }
  if (GameState != GAME_RACE) return;
  // A human's new record replaces the one of that client's human; an AI
  // record never takes a human's slot.
  const bool human = info.kind == PK_LOCAL || info.kind == PK_REMOTE;
  for (int i = 0; human && i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    PlayerSlot& slot = race->slots[i];
    if (slot.info.connection != info.connection || (slot.info.kind != PK_LOCAL && slot.info.kind != PK_REMOTE)) continue;
    const uint8_t kind = slot.info.kind;
    slot.info = info;
    slot.info.kind = kind;
    if (!slot.car) {
      ShowNamed(TXT_3a_nocarpl_, slot.info.name);
      return;
    }
    const int body = HumanModel::GetFigureBody(slot.info.model);
    ShowNamed(body == HUMAN_BODY_MALE ? TXT_3a_updctlhe : body == HUMAN_BODY_FEMALE ? TXT_3a_updctlsh : TXT_3a_updctlnn,
              slot.info.name);
    slot.car->ApplyPlayerFlags(slot.info.flags);
    return;
  }
  if (race->playerCount >= MaxRacePlayers) return;
  PlayerSlot* added = race->AddPlayer(info);
  if (!added) return;
  ShowNamed(TXT_3a_joinedss, added->info.name);
  if (added->info.connection == OwnConnection) added->SendCar(FindAiNameIndex(added->info.name));
}

// The car packet is of this machine's own human player.
bool OwnHumanCar(int client, const uint8_t* p) {
  const PlayerSlot* slot = CurrentRace ? CurrentRace->FindPlayerById(p[1]) : nullptr;
  return client == OwnConnection && slot && slot->info.kind == PK_LOCAL;
}

void OnUpdateCar(int client, const uint8_t* p) {
  PostponeSync();
  Race* race = CurrentRace;
  if (!race) return;
  PlayerSlot* slot = race->FindPlayerById(p[1]);
  if (!slot) {
    AddSystemMessage(TXT_3a_carunkid);
    return;
  }
  // The garage that sent this machine's player's car stops waiting: its
  // car is taken.
  if (OwnHumanCar(client, p)) LobbyGarageJoined();
  uint8_t packet[CAR_PACKET_SIZE];
  std::memcpy(packet, p, sizeof packet);
  if (ServerSide && client != OwnConnection) {
    PlayerSlot check = *slot;
    check.UnpackCar(packet);
    std::memcpy(packet, p, sizeof packet);
    char code[CAR_CHOICE_CODE_SIZE + 1] = {};
    std::memcpy(code, check.carChoice.carCode, CAR_CHOICE_CODE_SIZE);
    const int model = FindCarCode(code);
    if (model < 0 || !(AllowedCars & (1 << model))) {
      AddSystemMessage(TXT_3a_unkncard);
      if (client >= 0 && client < MAX_CLIENTS) ClientInfo[client].kick = 1;
      return;
    }
  }
  if (RaceIdle()) {
    slot->UnpackCar(packet);
    RaceStartRequested = 1;
    return;
  }
  if (slot->car) {
    ShowNamed(TXT_3a_alrhscar, slot->info.name);
    return;
  }
  ShowNamed(TXT_3a_leftpits, slot->info.name);
  slot->UnpackCar(packet);
  AddPlayerCar(slot);
}

void OnRemovePlayer(const uint8_t* p) {
  Race* race = CurrentRace;
  if (!race || !RaceIdle()) return;
  PostponeSync();
  const int a = race->FindPlayerIndexById(p[2]);
  if (p[1] == 0) {
    race->RemovePlayer(a);
  } else if (p[1] == 1) {
    const int b = race->FindPlayerIndexById(p[3]);
    if (a < 0 || b < 0) return;
    std::swap(race->slots[a], race->slots[b]);
    race->RelinkCars();
  }
}

void OnSetReady(int client, const uint8_t* p) {
  if (!RaceIdle() || client < 0 || client >= MAX_CLIENTS) return;
  ClientInfo[client].ready = p[1] ? 1 : 0;
  if (ClientInfo[client].ready && LobbyOpen()) LobbyTryStartRace();
  PostponeSync();
}

void OnChangeQualifying(const uint8_t* p) {
  PostponeSync();
  QualifyMinutes = p[1];
  if (CurrentRace) CurrentRace->qualifyMinutes = p[1];
}

void OnChangeLaps(const uint8_t* p) {
  const World* world = CurrentWorld;
  Race* race = CurrentRace;
  if (!world || (race && race->hotLapMode)) return;
  PostponeSync();
  const TrackPath* path = world->currentPath;
  const int most = path && (path->flags & PATH_CLOSED) ? 255 : 1;
  RaceLaps = p[1] < most ? p[1] : most;
  if (race) race->laps = static_cast<uint8_t>(RaceLaps);
}

// Laps set together with a new layout marker: the results and the
// qualifying go.
void OnChangeLapsClear(const uint8_t* p) {
  Race* race = CurrentRace;
  if (race && race->hotLapMode) return;
  PostponeSync();
  if (race) race->ClearResults();
  QualifyMinutes = 0;
  if (race) race->qualifyMinutes = 0;
  const TrackPath* path = CurrentWorld ? CurrentWorld->currentPath : nullptr;
  const int most = !CurrentWorld || (path && (path->flags & PATH_CLOSED)) ? 255 : 1;
  RaceLaps = p[1] < most ? p[1] : most;
  if (race) race->laps = static_cast<uint8_t>(RaceLaps);
}

// A block of the layout being loaded; the host hears when it is in.
void OnLayoutChunk(const uint8_t* p) {
  ReceiveLayoutChunk(p);
  const uint8_t loaded[4] = {PKT_TRACK_LOADED, 0, 0, 0};
  if (InMultiplayer && !ServerSide) AddRacePacket(loaded, sizeof loaded);
}

void OnChangeWind(const uint8_t* p) {
  PostponeSync();
  WindLevel = p[1] < 2 ? p[1] : 2;
  if (CurrentRace) CurrentRace->wind = static_cast<uint8_t>(WindLevel);
}

void OnWind(const uint8_t* p) {
  if (!CurrentWorld || CurrentWorld->IsLoading()) return;
  CurrentWorld->SetWind(ReadF32(p + 4), ReadF32(p + 8));
  WindSeed = static_cast<uint16_t>(p[2] | p[3] << 8);
}

}  // namespace

int BundlePacketSize(int type) {
  switch (type) {
    case PKT_CAR_VALUE: case PKT_CHANGE_PLAYER: case PKT_SWAP_SIDE: case PKT_REMOVE_PLAYER:
    case PKT_FRAME_LAG: case PKT_LAG_REPORT: case PKT_SET_READY: case PKT_PLAYER_ACTION: case PKT_PIT:
    case PKT_TRACK_LOADED: case PKT_CHANGE_QUAL: case PKT_CHANGE_LAPS: case PKT_CHANGE_WIND: case PKT_HORN:
    case PKT_CAR_SWITCH: case PKT_SETUP_SENT: case PKT_PPS: case PKT_TIME_PENALTY: case PKT_CHANGE_LAPS_CLEAR:
    case PKT_LEAVE:
      return 4;
    case PKT_FINISHED: case PKT_GUEST_CONNECTING: case PKT_GUEST_FAILED: case PKT_SYNC_REQUEST:
    case PKT_LAP_TIME: case PKT_ALLOWED_CARS: case PKT_HOST_FLAGS:
      return 8;
    case PKT_WIND: case PKT_LAYOUT_EDIT: case PKT_SYNC_REPLY:
      return 12;
    case PKT_SS_CONSTANTS: return 16;
    case PKT_START_ORDER: return 20;
    case PKT_CHANGE_INFO: return 24;
    case PKT_CHANGE_NAME: case PKT_CHANGE_TRACK: return 36;
    case PKT_NEW_GUEST: return 60;
    case PKT_UPDATE_PLAYER: return 64;
    case PKT_LAYOUT_CHUNK: return 132;
    case PKT_UPDATE_CAR: return 240;
    default: return 0;
  }
}

const char* ConnectingActionWord(int type) {
  switch (type) {
    case PKT_UPDATE_PLAYER: return TXT_3a_updplayr;
    case PKT_UPDATE_CAR: return TXT_3a_updcarwd;
    case PKT_CHANGE_NAME: return TXT_3a_chgnamwd;
    case PKT_CHANGE_PLAYER: return TXT_3a_chgplywd;
    case PKT_SWAP_SIDE: return TXT_3a_swpsidwd;
    case PKT_CHANGE_TRACK: return TXT_3a_chgtrkwd;
    case PKT_REMOVE_PLAYER: return TXT_3a_rmplayer;
    case PKT_SET_READY: return TXT_3a_setready;
    case PKT_PIT: return TXT_3a_pitword_;
    case PKT_CHANGE_QUAL: return TXT_3a_chgqulwd;
    case PKT_CHANGE_LAPS: case PKT_CHANGE_LAPS_CLEAR: return TXT_3a_chglapwd;
    case PKT_CHANGE_WIND: return TXT_3a_chgwndwd;
    case PKT_ALLOWED_CARS: case PKT_HOST_FLAGS: case PKT_CHANGE_INFO: return TXT_3a_chginfwd;
    case PKT_FRAME_LAG: case PKT_PPS: return "";
    default: return nullptr;
  }
}

void ReadGamePackets(int client, int length, const uint8_t* data) {
  int at = 0;
  while (at < length) {
    const int size = data[at];
    if (size == 0 || at + 1 + size > length) return;
    const uint8_t* p = data + at + 1;
    at += 1 + size;
    const int type = p[0];
    const int need = type == PKT_START_ORDER ? 16 : BundlePacketSize(type);
    if (need == 0 || size < need) continue;
    if (PlayerConnecting) {
      const char* action = ConnectingActionWord(type);
      if (action) {
        if (action[0] && client == OwnConnection) {
          char text[MESSAGE_TEXT_SIZE];
          std::snprintf(text, sizeof text, TXT_3a_cantplcn, action);
          AddErrorMessage(text);
        }
        // A garage waiting for this car can be used again.
        if (type == PKT_UPDATE_CAR && OwnHumanCar(client, p)) LobbyGarageJoinRefused();
        continue;
      }
    }
    switch (type) {
      case PKT_UPDATE_PLAYER: OnUpdatePlayer(p); break;
      case PKT_UPDATE_CAR: OnUpdateCar(client, p); break;
      case PKT_CHANGE_TRACK: ReadTrackChangeRequest(p); break;
      case PKT_REMOVE_PLAYER: OnRemovePlayer(p); break;
      case PKT_SET_READY: OnSetReady(client, p); break;
      case PKT_CHANGE_QUAL: OnChangeQualifying(p); break;
      case PKT_CHANGE_LAPS: OnChangeLaps(p); break;
      case PKT_CHANGE_LAPS_CLEAR: OnChangeLapsClear(p); break;
      case PKT_LAYOUT_EDIT: if (client == 0) ApplyLayoutEdit(p); break;
      case PKT_LAYOUT_CHUNK: if (client == 0) OnLayoutChunk(p); break;
      case PKT_CHANGE_WIND: OnChangeWind(p); break;
      case PKT_ALLOWED_CARS: AllowedCars = static_cast<int32_t>(ReadU32(p + 4)); break;
      case PKT_HOST_FLAGS: HostFlags = static_cast<int32_t>(ReadU32(p + 4)); break;
      case PKT_FINISHED: OnFinished(p); break;
      case PKT_TIME_PENALTY: OnTimePenalty(p); break;
      case PKT_HORN: OnCarSignal(client, CC_HORN, p[1], 5); break;
      case PKT_CAR_SWITCH: OnCarSignal(client, CC_FLASH, p[1], 1); break;
      case PKT_WIND: OnWind(p); break;
      case PKT_PLAYER_ACTION: ReadRaceCommand(CurrentSession, client, p); break;
      case PKT_PIT: OnPit(client); break;
      default: break;
    }
  }
}
