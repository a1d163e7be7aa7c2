/*
 * Handles the start of a race from both ends: the local player's request to join, and the grid
 * order a host puts together. JoinRace goes through its refusals, the blocked start first, and
 * sends the request only when none applies. SendStartOrder picks a mode, fills a StartOrder by
 * results or at random, tells InSim while it is tracking, then queues the packet and flushes the
 * bundle.
 */
#include "net/race_entry.h"

#include <cstdint>
#include <strings.h>
#include <utility>

#include "base/config.h"
#include "base/fixed_math.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/insim_send.h"
#include "net/insim_tracking.h"
#include "net/join_request.h"
#include "net/multiplayer_state.h"
#include "net/race_votes.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/replay_control.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "world/layout_objects.h"

namespace {

constexpr Fixed kStartClearance = 6 << 16;  // 6 m in 16.16

enum StartOrderMode { KEEP_ORDER = 0, BY_RESULTS = 1, BY_RESULTS_REVERSED = 2, RANDOM_ORDER = 3 };

bool NearStart(const FixedVec& p) {
  const int64_t dx = static_cast<int64_t>(p.x) - Layout.startPosition.x;
  const int64_t dy = static_cast<int64_t>(p.y) - Layout.startPosition.y;
  // This box test comes first so that the 64-bit differences fit Fixed when Length2D takes them.
  // At 5 m and 4 m a car passes the box but is 6.4 m away, so not near.
  if (dx <= -kStartClearance || dx >= kStartClearance || dy <= -kStartClearance || dy >= kStartClearance)
    return false;
  return Length2D(static_cast<Fixed>(dx), static_cast<Fixed>(dy)) < kStartClearance;
}

struct StartOrder {
  uint8_t packet[START_ORDER_SIZE_16] = {PKT_START_ORDER};
  int size = START_ORDER_SIZE;

  int Room() const { return size - 4; }
  int Count() const { return packet[1]; }
  void Add(uint8_t id) {
    if (Count() >= Room() || IsIdInList(packet, size, id)) return;
    packet[4 + packet[1]++] = id;
  }
};

void OrderByResults(const Race& race, StartOrder* order) {
  for (int r = 0; r < race.resultCount && r < RACE_MAX_PLAYERS; ++r)
    for (int s = 0; s < race.playerCount && s < RACE_MAX_PLAYERS; ++s)
      if (strncasecmp(race.slots[s].info.name, race.results[r].playerName, PLAYER_NAME_FIELD) == 0)
        order->Add(race.slots[s].info.id);
  // Second pass for players without a result; those already placed are skipped by Add.
  for (int s = 0; s < race.playerCount && s < RACE_MAX_PLAYERS; ++s) order->Add(race.slots[s].info.id);
}

void OrderAtRandom(const Race& race, StartOrder* order) {
  const int players = race.playerCount < order->Room() ? race.playerCount : order->Room();
  // The 16-bit sequence runs through every value, so every slot is drawn.
  while (order->Count() < players) {
    // A seed of 1000 becomes 5001; 5001 / 256 = 19, and with 4 players 19 % 4 draws slot 3. A slot
    // drawn again adds nothing, so the loop relies on the slots having different ids to end.
    RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
    order->Add(race.slots[(RandomSeed / 256) % race.playerCount].info.id);
  }
}

}  // namespace

bool IsStartBlocked() {
  const Race* race = CurrentRace;
  if (!Layout.hasStartPosition || !race) return false;
  for (int s = 0; s < race->playerCount && s < RACE_MAX_PLAYERS; ++s)
    if (const Car* car = race->slots[s].car)
      if (NearStart(car->position)) return true;
  return false;
}

int JoinRace() {
  // Cleared before the checks, so a refusal drops the pending automatic join too.
  AutoJoinPending = 0;
  if (IsStartBlocked()) {
    AddSystemMessage(TXT_3n_startblk);
    return 0;
  }
  if (!PlayerChoice.selectedCar[0]) {
    AddSystemMessage(TXT_3a_nocarsel);
    return 0;
  }
  if (PlayerConnecting) {
    ReportPlayerConnecting(TXT_3n_joinword);
    return 0;
  }
  StopSprRecording();
  SendJoinRequest();
  return 1;
}

void SendStartOrder() {
  const Race* race = CurrentRace;
  if (!race || race->playerCount < 2) return;
  int mode = GridFromQualifying && IsQualifyingEnabled() ? BY_RESULTS : CfgRaceStart;
  if (mode == KEEP_ORDER) return;
  if ((mode == BY_RESULTS || mode == BY_RESULTS_REVERSED) && race->resultCount == 0) return;
  StartOrder order;
  // Set before any id is added, because Room follows from size.
  if (MaxRacePlayers == 16) order.size = START_ORDER_SIZE_16;
  if (mode == RANDOM_ORDER) {
    OrderAtRandom(*race, &order);
  } else {
    OrderByResults(*race, &order);
    // The whole list turns round, so players without a result come to the front.
    if (mode == BY_RESULTS_REVERSED)
      for (int a = 0, b = order.Count() - 1; a < b; ++a, --b) std::swap(order.packet[4 + a], order.packet[4 + b]);
  }
  if (IsInSimTracking()) InSimSendRaceOrder(order.packet + 4, order.Count(), race->playerCount);
  AddFramePacket(order.packet, order.size);
  SendFrameBundle();
}
