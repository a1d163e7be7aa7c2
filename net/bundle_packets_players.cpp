// The bundle packets of players, their cars and their looks: who joins the
// race, the car each sends, names and plates, driver figure, seat side,
// helmet, the grid order and removals.
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "net/bundle_packets.h"
#include "net/bundle_packets_local.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/insim_packets.h"
#include "net/lobby_calls.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "race/car_packet.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/human_model.h"
#include "world/ai_names.h"
#include "world/world.h"

namespace {

constexpr int CHECKED_CAR_MODELS = 3;  // built-in models whose definition the host checks
constexpr int32_t RALLY_TYRE_FIRST = 6;  // tyre types 6 and 7 are the rallycross tyres
constexpr int32_t RALLY_TYRE_LAST = 7;
constexpr float SIDE_SWAP_MAX_SPEED = 0.2f;  // m/s: the seat changes side only in a car at rest

bool IsRallyTyre(int32_t type) { return type >= RALLY_TYRE_FIRST && type <= RALLY_TYRE_LAST; }

// The car packet is of this machine's own human player.
bool OwnHumanCar(int client, const uint8_t* p) {
  const PlayerSlot* slot = CurrentRace ? CurrentRace->FindPlayerById(p[1]) : nullptr;
  return client == OwnConnection && slot && slot->info.kind == PK_LOCAL;
}

// The host's checks of a car sent by a guest: a car code of the built-in
// table that the session allows, and for the checked models the check word
// of the car's built-in definition seeded for that guest's connection.
// Returns the refusal to show, or null when the car passes.
const char* RefuseGuestCar(int client, const PlayerSlot& incoming, uint32_t checkWord) {
  const int model = FindCarCode(incoming.carChoice.carCode);
  if (model < 0 || !(AllowedCars & (1 << model))) return TXT_3a_unkncard;
  if (model >= CHECKED_CAR_MODELS) return nullptr;
  const int connection = FindClientConnection(client);
  const uint32_t seed = connection >= 0 ? NetConnections[connection].checkSeed : 0;
  return incoming.CarCheckWord(seed) == checkWord ? nullptr : TXT_3a_modcard_;
}

// The warnings of tyres that do not suit the track, for this machine's own
// players.
void WarnOfTyres(const PlayerSlot& slot) {
  const World* world = CurrentWorld;
  if (!world || (slot.info.kind != PK_LOCAL && slot.info.kind != PK_AI_LOCAL)) return;
  const bool front = IsRallyTyre(slot.carChoice.setup.front.tyreType);
  const bool rear = IsRallyTyre(slot.carChoice.setup.rear.tyreType);
  const bool rally = world->IsRallycross();
  if (rally && !front && !rear) AddSystemMessage(TXT_3a_roadtyrw);
  if (!rally && front && rear) AddSystemMessage(TXT_3a_rallytyw);
}

}  // namespace

void ReadCarValue(int, const uint8_t* p, int) {
  PlayerSlot* slot = CurrentRace ? CurrentRace->FindPlayerById(p[1]) : nullptr;
  if (slot && slot->car && slot->car->remote) slot->car->stateValue = static_cast<float>(p[2]) / 255.0f;
}

// Players enter the race only through the host, which admits them; a
// guest sends the record of a player of its own that is already in the
// race (its controls changed), and no other.
bool TakesPlayerRecord(int client, const PlayerInfo& info) {
  if (client == 0) return true;
  const PlayerSlot* slot = CurrentRace ? CurrentRace->FindPlayerById(info.id) : nullptr;
  return info.connection == client && slot && slot->info.connection == client;
}

void ReadUpdatePlayer(int client, const uint8_t* p, int) {
  PostponeSync();
  PlayerInfo info;
  info.Read(p + 4);
  Race* race = CurrentRace;
  if (!race || info.connection >= ConnectionCount || info.connection >= MAX_CLIENTS) return;
  if (!TakesPlayerRecord(client, info)) return;
  if (GameState == GAME_IDLE) {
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
    SetClientControlText(i);
    if (!slot.car) {
      ShowWithName(TXT_3a_nocarpl_, slot.info.name);
      return;
    }
    ShowWithName(ByFigureBody(slot, TXT_3a_updctlhe, TXT_3a_updctlsh, TXT_3a_updctlnn), slot.info.name);
    slot.car->ApplyPlayerFlags(slot.info.flags);
    return;
  }
  if (client != 0 || race->playerCount >= MaxRacePlayers) return;
  PlayerSlot* added = race->AddPlayer(info);
  if (!added) return;
  ShowWithName(TXT_3a_joinedss, added->info.name);
  if (added->info.connection == OwnConnection) added->SendCar(FindAiNameIndex(added->info.name));
  SetClientControlText(static_cast<int>(added - race->slots));
}

void ReadUpdateCar(int client, const uint8_t* p, int) {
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
  // The car choice is read into a copy first: a refused car leaves the
  // slot as it was. The skin name is to name a file: it is cleaned here.
  PlayerSlot incoming = *slot;
  uint8_t packet[CAR_PACKET_SIZE];
  std::memcpy(packet, p, sizeof packet);
  incoming.UnpackCar(packet);
  CleanSkinName(incoming.carChoice.colours.name, COLOUR_CONFIG_NAME_SIZE, false);
  if (ServerSide && client != OwnConnection) {
    if (const char* refusal = RefuseGuestCar(client, incoming, ReadPacketU32(p + 4))) {
      AddSystemMessage(refusal);
      if (client >= 0 && client < MAX_CLIENTS) ClientInfo[client].kick = 1;
      return;
    }
  }
  if (GameState == GAME_IDLE) {
    slot->carChoice = incoming.carChoice;
    RaceStartRequested = 1;
  } else if (slot->car) {
    ShowWithName(TXT_3a_alrhscar, slot->info.name);
    return;
  } else {
    ShowWithName(TXT_3a_leftpits, slot->info.name);
    slot->carChoice = incoming.carChoice;
    AddPlayerCar(slot);
  }
  if (client == OwnConnection) WarnOfTyres(*slot);
}

void ReadChangeName(int client, const uint8_t* p, int) {
  PostponeSync();
  if (client < 0 || client >= MAX_CLIENTS) return;
  IPClientInfo& record = ClientInfo[client];
  // The name ends within its 24 bytes, as every reader of a player's name
  // expects; the plate has no end.
  char nameAndPlate[PLAYER_NAME_SIZE];
  std::memcpy(nameAndPlate, p + 4, sizeof nameAndPlate);
  if (!std::memchr(nameAndPlate, 0, PLAYER_NAME_FIELD)) nameAndPlate[PLAYER_NAME_FIELD - 1] = 0;
  const char* name = nameAndPlate;
  const char* plate = nameAndPlate + PLAYER_NAME_FIELD;
  Race* race = CurrentRace;
  PlayerSlot* own = SlotOfClient(client);
  // Another player of this client, or of another one, already bears the name.
  bool shared = race && race->IsNameInUse(name, client);
  for (int i = 0; race && !shared && i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const PlayerSlot& other = race->slots[i];
    shared = &other != own && other.info.connection == client && strncmp(other.info.name, name, PLAYER_NAME_FIELD) == 0;
  }
  if (shared) {
    if (client == OwnConnection) {
      AddErrorMessage(TXT_3a_sharenam);
      std::memcpy(PlayerChoice.playerName, record.nameAndPlate, sizeof PlayerChoice.playerName);
    }
    return;
  }
  const char* before = own ? own->info.name : record.nameAndPlate;
  if (strncmp(before, name, PLAYER_NAME_FIELD) != 0) {
    char oldName[PLAYER_NAME_FIELD + 1] = {};
    std::memcpy(oldName, before, PLAYER_NAME_FIELD);
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, TXT_3a_renamedt, oldName, name);
    AddSystemMessage(text);
  }
  const bool newPlate = std::memcmp(before + PLAYER_NAME_FIELD, plate, PLAYER_PLATE_FIELD) != 0;
  if (newPlate || strncmp(before, name, PLAYER_NAME_FIELD) != 0) InSimSendPlayerRename(client, before, nameAndPlate, own ? own->info.id : 0);
  std::memcpy(record.nameAndPlate, nameAndPlate, sizeof record.nameAndPlate);
  if (!own) return;
  std::memcpy(own->info.name, nameAndPlate, sizeof own->info.name);
  if (newPlate && own->car) {
    std::memcpy(own->car->plateText, plate, sizeof own->car->plateText);
    own->car->BuildModel();
  }
}

void ReadChangePlayer(int client, const uint8_t* p, int) {
  PlayerSlot* slot = SlotOfClient(client);
  if (!slot) return;
  slot->info.model = p[1];
  if (slot->car && slot->car->driverFigure != p[1]) {
    slot->car->driverFigure = p[1];
    slot->car->BuildModel();
  }
}

void ReadSwapSide(int client, const uint8_t* p, int) {
  PlayerSlot* slot = SlotOfClient(client);
  if (!slot) return;
  slot->info.flags = static_cast<uint16_t>((slot->info.flags & ~PIF_SWAP_SIDE) | (p[1] ? PIF_SWAP_SIDE : 0));
  Car* car = slot->car;
  if (!car) return;
  uint16_t flags = slot->info.flags;
  if (car->speed >= SIDE_SWAP_MAX_SPEED) flags = static_cast<uint16_t>(flags & ~PIF_SWAP_SIDE);
  const int32_t side = car->sideSwap;
  car->ApplyPlayerFlags(flags);
  if (car->sideSwap != side) car->BuildModel();
}

void ReadRemovePlayer(int, const uint8_t* p, int) {
  Race* race = CurrentRace;
  if (!race || GameState != GAME_IDLE) return;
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

void ReadStartOrder(int, const uint8_t* p, int size) {
  Race* race = CurrentRace;
  if (!race) return;
  // The count names no more ids than the packet carries or the race holds.
  int n = p[1];
  const int carried = size - 4 < RACE_MAX_PLAYERS ? size - 4 : RACE_MAX_PLAYERS;
  if (n > carried) n = carried;
  if (n > race->playerCount) n = race->playerCount;
  for (int i = 0; i < n; ++i) {
    const int j = race->FindPlayerIndexById(p[4 + i]);
    // An id listed twice leaves the place it took first.
    if (j > i) std::swap(race->slots[i], race->slots[j]);
  }
  race->RelinkCars();
}

void ReadChangeInfo(int client, const uint8_t* p, int) {
  PlayerSlot* slot = SlotOfClient(client);
  if (!slot) return;
  const uint32_t colour = ReadPacketU32(p + 4);
  slot->info.helmetColour = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                             static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
  std::memcpy(slot->info.helmetSkin, p + 8, HELMET_SKIN_SIZE);
  CleanSkinName(slot->info.helmetSkin, HELMET_SKIN_SIZE, true);
  if (slot->car) slot->car->SetHelmet(colour, slot->info.helmetSkin);
}
