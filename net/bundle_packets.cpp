#include "net/bundle_packets.h"

#include <cstring>

#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "race/game_state.h"
#include "race/game_session.h"
#include "race/player_cars.h"
#include "race/race_commands.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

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
    switch (type) {
      case PKT_FINISHED: OnFinished(p); break;
      case PKT_TIME_PENALTY: OnTimePenalty(p); break;
      case PKT_HORN: OnCarSignal(client, CC_HORN, p[1], 5); break;
      case PKT_CAR_SWITCH: OnCarSignal(client, CC_FLASH, p[1], 1); break;
      case PKT_WIND: OnWind(p); break;
      case PKT_PLAYER_ACTION: ReadRaceCommand(CurrentSession, client, p); break;
      default: break;
    }
  }
}
