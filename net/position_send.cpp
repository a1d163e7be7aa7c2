/*
 * Decides for each local car when its next position record is due and sends the due ones together.
 * After a record the car has a full budget, which LowerPositionBudget drains faster the further
 * and longer the controls differ from that record; PositionInterval turns what is left into the
 * wait in steps. The budget and the last record live in the car, the clocks and accumulator in
 * States, and both sides are renewed together when a record goes out. SendDatagram then picks the
 * route.
 */
#include "net/position_send.h"

#include <cstdlib>
#include <cstring>

#include "base/config.h"
#include "base/game_kind.h"
#include "net/individual_packets.h"
#include "net/net_connection.h"
#include "net/position_packet.h"
#include "net/position_receive.h"
#include "net/tcp_frames.h"
#include "race/frame_stream.h"
#include "race/mpr_recording.h"
#include "race/replay_recording.h"
#include "race/race.h"
#include "race/votes.h"
#include "vehicle/car.h"

namespace {

constexpr int32_t FULL_BUDGET = 0x8000;  // 128 steps
constexpr int32_t VOTE_QUIET_FRAMES = 200;

// The sending state of one car of this computer.
struct SendState {
  const Car* car;
  int32_t lastStep;     // race clock of its last record
  int32_t seenClock;    // race clock when its budget was last lowered
  int32_t accumulator;  // control changes summed since its last record
};
SendState States[RACE_MAX_PLAYERS];

// The state of the car; a car without one takes the place of a car that
// is no longer in the race.
SendState* StateOf(const Car* car, const Race* race) {
  for (SendState& s : States)
    if (s.car == car) return &s;
  // No state yet: take the first one that is empty or whose car has left the slots. Null comes
  // back only when all belong to cars still racing.
  for (SendState& s : States) {
    bool inRace = false;
    for (int i = 0; s.car && i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
      if (race->slots[i].car == s.car) inRace = true;
    if (inRace) continue;
    s = SendState{car, 0, race->raceClock, 0};
    return &s;
  }
  return nullptr;
}

void SendDatagram(const uint8_t* datagram, int length) {
  if (!ServerSide) {
    SendUdpToHost(datagram, length);
    return;
  }
  const int joined = CountJoinedConnections();
  for (int i = 0; i < joined && i < MAX_NET_CONNECTIONS; ++i) {
    if (NetConnections[i].tcpPositions)
      SendPositionsTcp(i, datagram, length);
    else
      NetConnections[i].SendUdp(datagram, length);
  }
}

}  // namespace

int32_t PositionSpacing() {
  int32_t pps = CfgPacksPerSec;
  if (pps < 1) pps = 1;
  if (pps > 6) pps = 6;
  // Whole steps: 3 packets per second give 33, 6 give 16.
  return 100 / pps;
}

int32_t PositionInterval(int32_t budget) {
  const int32_t spacing = PositionSpacing();
  const int32_t fromBudget = budget / 256;
  return fromBudget > spacing ? fromBudget : spacing;
}

void LowerPositionBudget(const Car& car, int32_t steps, int32_t* budget, int32_t* accumulator) {
  if (steps <= 0) return;
  const uint8_t* last = car.lastPacket;
  const uint16_t* item = car.controls.item;
  const int32_t lastSteer = last[2] | (last[3] << 8);
  const int64_t change = (std::abs(item[CC_STEER] - lastSteer) >> 3) + 2 * std::abs((item[CC_THROTTLE] >> 8) - last[49]) +
                         2 * std::abs((item[CC_BRAKE] >> 8) - last[48]);
  const int64_t k = steps;
  const int64_t acc = *accumulator;
  // Closed sum of adding change to the accumulator and taking it from the budget, k times. A steer
  // 800 off gives change 100; three steps from 0 take 100 + 200 + 300 = 600, leaving 32168 of a
  // full budget, an interval of 125 steps.
  const int64_t taken = k * acc + change * k * (k + 1) / 2;
  const int64_t left = static_cast<int64_t>(*budget) - taken;
  if (left <= 0) {
    *budget = 0;
    *accumulator = 0;
    return;
  }
  *budget = static_cast<int32_t>(left);
  *accumulator = static_cast<int32_t>(acc + change * k);
}

int SendPositions() {
  Race* race = CurrentRace;
  if (!InMultiplayer || MprPlayback || GameState != GAME_RACE || !race) return 0;
  if (race->raceClock < POSITION_FIRST_STEP) return 0;
  if (VoteOutcome && VoteCountdown < VOTE_QUIET_FRAMES) return 0;
  uint8_t datagram[POSITION_HEADER_SIZE + MAX_POSITION_RECORDS * POSITION_PACKET_SIZE] = {};
  int n = 0;
  // Cars left over when the datagram is full keep their old seenClock, so the next call charges
  // them the steps in between.
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS && n < MAX_POSITION_RECORDS; ++i) {
    PlayerSlot& slot = race->slots[i];
    Car* car = slot.car;
    if (!car || slot.info.connection != OwnConnection) continue;
    SendState* state = StateOf(car, race);
    if (!state) continue;
    // A race clock that went back would otherwise hold records back until it passed lastStep
    // again.
    if (race->raceClock < state->seenClock || race->raceClock < state->lastStep) *state = SendState{car, 0, race->raceClock, 0};
    LowerPositionBudget(*car, race->raceClock - state->seenClock, &car->controlBudget, &state->accumulator);
    state->seenClock = race->raceClock;
    PositionPacket record{};
    EncodeControlBytes(*car, &record);
    // A change in either flag byte, such as gear or lights, empties the budget: the record still
    // waits for the least spacing, but no longer.
    if (record.bytes[1] != car->lastPacket[1] || record.bytes[50] != car->lastPacket[50]) car->controlBudget = 0;
    if (race->raceClock < state->lastStep + PositionInterval(car->controlBudget)) continue;
    EncodeMotionBytes(*car, slot.info.id, &record);
    std::memcpy(datagram + POSITION_HEADER_SIZE + n * POSITION_PACKET_SIZE, record.bytes, POSITION_PACKET_SIZE);
    std::memcpy(car->lastPacket, record.bytes, POSITION_PACKET_SIZE);
    if (MprRecording) StashMprPositionPacket(race->raceClock, OwnConnection, record.bytes);
    state->lastStep = race->raceClock;
    car->controlBudget = FULL_BUDGET;
    state->accumulator = 0;
    ++n;
  }
  if (!n) return 0;
  // The header holds the low 16 bits of the step: 70000 goes out as 4464, bytes 112 and 17.
  const uint32_t target = static_cast<uint32_t>(StepTarget);
  datagram[0] = static_cast<uint8_t>(target);
  datagram[1] = static_cast<uint8_t>(target >> 8);
  SendDatagram(datagram, POSITION_HEADER_SIZE + n * POSITION_PACKET_SIZE);
  return n;
}

void ResetPositionSending() {
  for (SendState& s : States) s = SendState{};
}
