// The bundle packets of a race under way: race commands, pit stops,
// finishes, lap and split times, penalties, horns and flashes, the wind,
// the layout, and the synchronisation check's request and reply.
#include <cstdint>
#include <cstring>

#include "base/config.h"
#include "base/language_texts.h"
#include "net/bundle_packets.h"
#include "net/bundle_packets_local.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/insim_packets.h"
#include "net/lap_time_packet.h"
#include "net/master_packets.h"
#include "net/lobby_calls.h"
#include "net/multiplayer_state.h"
#include "net/sync_check.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_commands.h"
#include "race/session_keys.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

constexpr int HORN_MOST = 5;
constexpr int FLASH_MOST = 1;
constexpr int CAR_SPLITS_BEFORE_LAP = CAR_SPLIT_COUNT - 1;

float ReadPacketF32(const uint8_t* p) {
  const uint32_t bits = ReadPacketU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Horn (item CC_HORN) or flash (CC_FLASH) of the client's cars; this
// machine's own cars sound their own, except in a replay.
void SignalCars(int client, int item, int value, int most) {
  Race* race = CurrentRace;
  if (!race || (client == OwnConnection && !MprPlayback)) return;
  if (value > most) value = most;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    PlayerSlot& slot = race->slots[i];
    if (slot.info.connection == client && slot.car) slot.car->controls.item[item] = static_cast<uint16_t>(value);
  }
}

// A time taken on the machine that drives the car, kept by the car here.
void TakeRemoteTime(Car* car, int kind, int32_t time) {
  if (CfgCheckpointText) car->lapDisplayCountdown = LAP_TIME_DISPLAY;
  car->lastTime = time;
  if (kind == LAP_TIME_SPLIT) {
    int split = 0;
    while (split < CAR_SPLITS_BEFORE_LAP && car->splits[split]) ++split;
    if (split < CAR_SPLITS_BEFORE_LAP) car->splits[split] = time;
  } else if (kind == LAP_TIME_LAP) {
    car->splits[CAR_SPLITS_BEFORE_LAP] = time;
    for (int i = 0; i < CAR_SPLITS_BEFORE_LAP; ++i) car->splits[i] = 0;
    car->bestLap = car->bestLap < 0 || time < car->bestLap ? time : car->bestLap;
    ++car->lapsDone;
  } else {
    car->finished = 1;
    // Held within the clock's range: the time comes from another computer.
    const int64_t total = int64_t{car->raceTime} + time;
    car->raceTime = total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : static_cast<int32_t>(total);
  }
}

}  // namespace

// A race command during a race or a replay; with no race running the end
// of the race (action 0) only clears the race phase.
void ReadPlayerAction(int client, const uint8_t* p, int) {
  if (GameState == GAME_RACE || GameState == GAME_REPLAY)
    ReadRaceCommand(CurrentSession, client, p);
  else if (p[1] == RACE_COMMAND_VOTE_END)
    RacePhase = RP_NONE;
}

// A client's players go to the pits: in a race each human player's car is
// taken out and its car choice cleared; with no race running the client is
// no longer ready. This computer's own client then opens the garage.
void ReadPit(int client, const uint8_t*, int) {
  Race* race = CurrentRace;
  if (GameState == GAME_RACE && race) {
    PostponeSync();
    for (int i = 0; i < race->playerCount; ++i) {
      PlayerSlot& slot = race->slots[i];
      if (slot.info.connection != client || !slot.car) continue;
      if (slot.info.kind != PK_LOCAL && slot.info.kind != PK_REMOTE) continue;
      ShowWithName(TXT_3a_pittedpl, slot.info.name);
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

void ReadFinished(int, const uint8_t* p, int) {
  Race* race = CurrentRace;
  if (!race) return;
  const int index = race->FindPlayerIndexById(p[1]);
  if (index < 0) return;
  const int32_t time = static_cast<int32_t>(ReadPacketU32(p + 4));
  Car* car = race->slots[index].car;
  if (LayoutCheckpoints.autocrossStart) {
    race->SubmitResult(index, car ? car->bestLap : -1, time);
    if (car) std::strncpy(car->finishText, "FINISHED", sizeof car->finishText - 1);
  } else {
    race->InsertFinisher(index, time);
  }
  PostponeSync();
}

void ReadHorn(int client, const uint8_t* p, int) { SignalCars(client, CC_HORN, p[1], HORN_MOST); }

void ReadCarSwitch(int client, const uint8_t* p, int) { SignalCars(client, CC_FLASH, p[1], FLASH_MOST); }

void ReadSyncRequest(int, const uint8_t* p, int) { SendSyncReply(ReadPacketU32(p + 4)); }

void ReadLapTime(int, const uint8_t* p, int) {
  LapTimePacket packet;
  Race* race = CurrentRace;
  if (!race || !ReadLapTimePacket(p, LAP_TIME_PACKET_SIZE, &packet)) return;
  const int index = race->FindPlayerIndexById(packet.playerId);
  if (index < 0) return;
  if (packet.kind == LAP_TIME_LAP && RacePhase == RP_QUALIFY) race->SubmitResult(index, packet.time, 0);
  Car* car = race->slots[index].car;
  if (car && car->remote) TakeRemoteTime(car, packet.kind, packet.time);
  if (ServerSide) ReportLapTimeToMaster(*race, race->slots[index], packet.kind, packet.time);
}

void ReadWind(int, const uint8_t* p, int) {
  if (!CurrentWorld || CurrentWorld->IsLoading()) return;
  CurrentWorld->SetWind(ReadPacketF32(p + 4), ReadPacketF32(p + 8));
  WindSeed = static_cast<uint16_t>(p[2] | p[3] << 8);
}

void ReadLayoutEdit(int, const uint8_t* p, int) {
  PostponeSync();
  ApplyLayoutEdit(p);
}

// A block of the layout being loaded; the host hears when it is in.
void ReadLayoutChunk(int, const uint8_t* p, int) {
  PostponeSync();
  ReceiveLayoutChunk(p);
  const uint8_t loaded[4] = {PKT_TRACK_LOADED, 0, 0, 0};
  if (InMultiplayer && !ServerSide) AddRacePacket(loaded, sizeof loaded);
}

void ReadSyncReply(int client, const uint8_t* p, int) {
  if (ServerSide) CheckSyncReply(client, p);
}

void ReadTimePenalty(int, const uint8_t* p, int) {
  Race* race = CurrentRace;
  if (!race) return;
  PlayerSlot* slot = race->FindPlayerById(p[2]);
  if (!slot || !slot->car) return;
  slot->car->AddTimePenalty(p[1]);
  if (slot->car->remote) PlayObjectHitSound(slot->car);
}
