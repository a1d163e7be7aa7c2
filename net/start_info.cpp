/*
 * Feeds a newcomer the running session step by step, and can write the same packets into a replay.
 * StartInfo is the one cursor: AdvanceStartInfo skips empty stages, then SendStartInfo sends the
 * portion at the cursor and moves it on. The builders hand finished packets to Emit, which picks
 * the connection or the replay writer. ResetStartInfo has to run before each new receiver, since a
 * cursor at SI_DONE sends nothing.
 */
#include "net/start_info.h"

#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/le_bytes.h"
#include "net/multiplayer_state.h"
#include "net/tcp_frames.h"
#include "net/unique_id_recycle.h"
#include "race/game_packets.h"
#include "race/mpr_recording.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "world/layout_objects.h"
#include "world/world.h"
#include "world/model_object_record.h"

StartInfoState StartInfo = {SI_LAYOUT, 0};
void (*StartInfoReplayWriter)(const uint8_t* packet, int length) = WriteMprStartRecord;

namespace {

constexpr int CAR_PACKET_SIZE = 240;

void Emit(int target, const uint8_t* packet, int length) {
  if (target == START_INFO_TO_REPLAY) {
    if (StartInfoReplayWriter) StartInfoReplayWriter(packet, length);
    return;
  }
  SendFrameTo(target, packet, length);
}

int LayoutCount() {
  const World* world = CurrentWorld;
  return world ? world->layoutObjectCount : 0;
}

void MoveTo(int32_t stage) {
  StartInfo.stage = stage;
  StartInfo.item = 0;
}

// The next layout records, at most 16; the layout objects are the last
// layoutObjectCount objects of the world's list.
void SendLayoutBlock(int target) {
  const World* world = CurrentWorld;
  const int count = LayoutCount();
  uint8_t packet[LAYOUT_BLOCK_SIZE] = {PKT_LAYOUT_CHUNK};
  int n = 0;
  // With 40 layout objects, successive calls carry 16, 16 and 8 records, and the third sets the
  // last-block flag.
  while (n < LAYOUT_BLOCK_RECORDS && StartInfo.item < count) {
    LayoutObject record{};
    // With 100 objects in the world, 40 of them layout objects, item 0 is objects[60].
    WorldObject* o = world->objects[world->objectCount - count + StartInfo.item];
    // An empty entry, or one that is no model, still goes out as a zeroed record, so the count in
    // the packet and the item stay in step.
    if (o && o->IsModel()) PackLayoutObject(&record, static_cast<ModelObject*>(o));
    std::memcpy(packet + 4 + n * sizeof record, &record, sizeof record);
    ++n;
    ++StartInfo.item;
  }
  packet[1] = static_cast<uint8_t>(n);
  if (StartInfo.item >= count) {
    packet[2] = 1;
    MoveTo(SI_PLAYERS);
  }
  Emit(target, packet, sizeof packet);
}

void SendPlayer(int target) {
  const Race* race = CurrentRace;
  // Nothing is sent here; the stage moves on, so the cursor cannot stick if the player count has
  // dropped since the last portion.
  if (!race || StartInfo.item >= race->playerCount) {
    MoveTo(SI_RESULTS);
    return;
  }
  const PlayerSlot& slot = race->slots[StartInfo.item];
  uint8_t player[BUNDLE_UPDATE_PLAYER_SIZE] = {PKT_UPDATE_PLAYER};
  slot.info.Write(player + 4);
  Emit(target, player, sizeof player);
  if (slot.carChoice.carCode[0]) {
    // A seed of 3 becomes 16, and at frame 500 the check word is 16 x 65536 + 500 = 1049076. The
    // mask keeps the seed to 16 bits, so the product fits in 32 bits.
    RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
    uint8_t car[CAR_PACKET_SIZE];
    slot.PackCar(car, static_cast<uint32_t>(RandomSeed) * 65536u + static_cast<uint32_t>(ProcessedFrame));
    Emit(target, car, sizeof car);
  }
  if (++StartInfo.item >= race->playerCount) MoveTo(race->resultCount ? SI_RESULTS : SI_CLIENTS);
}

void SendResults(int target) {
  if (const Race* race = CurrentRace) {
    const int count = race->resultCount < RACE_MAX_PLAYERS ? race->resultCount : RACE_MAX_PLAYERS;
    for (int i = 0; i < count; ++i) {
      uint8_t packet[PKT_JOIN_RESULT_SIZE] = {PKT_JOIN_RESULT, static_cast<uint8_t>(i == count - 1 ? 1 : 0)};
      race->results[i].Write(packet + 4);
      Emit(target, packet, sizeof packet);
    }
  }
  MoveTo(SI_CLIENTS);
}

void SendClients(int target) {
  const int count = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  for (int c = 0; c < count; ++c) {
    const IPClientInfo& record = ClientInfo[c];
    uint8_t packet[PKT_NEW_CONNECTION_SIZE] = {PKT_NEW_CONNECTION, record.UCID};
    std::memcpy(packet + 4, record.nameAndPlate, sizeof record.nameAndPlate);
    std::memcpy(packet + 36, record.userName, sizeof record.userName);
    Emit(target, packet, sizeof packet);
  }
  // The join start follows the client packets and closes the sequence. AssignUniqueId is called on
  // each run of this stage, the replay's included.
  uint8_t start[PKT_JOIN_START_SIZE] = {PKT_JOIN_START,
                                        AssignUniqueId(),
                                        0,
                                        static_cast<uint8_t>(QualifyMinutes),
                                        static_cast<uint8_t>(RaceLaps),
                                        static_cast<uint8_t>(WindLevel),
                                        static_cast<uint8_t>(RacePhase),
                                        static_cast<uint8_t>(CfgPacksPerSec)};
  PutLe32(start + 8, static_cast<uint32_t>(FrameLag));
  Emit(target, start, sizeof start);
  MoveTo(SI_DONE);
}

}  // namespace

void ResetStartInfo() { MoveTo(SI_LAYOUT); }

void AdvanceStartInfo() {
  // The tests stand in stage order, so one call can pass several empty stages: without layout
  // objects or a race it goes from SI_LAYOUT straight to SI_CLIENTS. That stage is not skipped,
  // because the join start has to go out even when there is little else to tell.
  const Race* race = CurrentRace;
  if (StartInfo.stage == SI_LAYOUT && LayoutCount() == 0) MoveTo(SI_PLAYERS);
  if (StartInfo.stage == SI_PLAYERS && (!race || race->playerCount == 0)) MoveTo(SI_RESULTS);
  if (StartInfo.stage == SI_RESULTS && (!race || race->resultCount == 0)) MoveTo(SI_CLIENTS);
}

void SendStartInfo(int target) {
  switch (StartInfo.stage) {
    case SI_LAYOUT: SendLayoutBlock(target); return;
    case SI_PLAYERS: SendPlayer(target); return;
    case SI_RESULTS: SendResults(target); return;
    case SI_CLIENTS: SendClients(target); return;
    default: return;
  }
}

void WriteJoinInfoToReplay() {
  // The replay uses the same cursor as a newcomer's requests: it restarts the cursor here and
  // leaves it at SI_DONE.
  ResetStartInfo();
  for (;;) {
    AdvanceStartInfo();
    if (StartInfo.stage >= SI_DONE) return;
    SendStartInfo(START_INFO_TO_REPLAY);
  }
}
