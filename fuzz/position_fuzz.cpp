// Position data from the network: a datagram's records read into the
// slots of a race of five players (ids 11-15 of connections 0, 1, 1, 2
// and 3, each with a car of four wheels), on the host from a guest or on a
// guest from the host, or a position frame by TCP on a guest; then the
// race clock runs on and the waiting records are applied to the cars. The
// first byte chooses the way in and the sending client, the second how far
// the clock runs; the rest is the datagram (header and records).
#include <cstring>

#include "base/language.h"
#include "fuzz/fuzz_support.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/position_packet.h"
#include "net/position_receive.h"
#include "race/frame_stream.h"
#include "race/game_state.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "vehicle/wheel.h"

namespace {

constexpr int kPlayers = 5;

void StartRace() {
  CurrentRace = new Race;
  GameState = GAME_RACE;
  InMultiplayer = 1;
  MprPlayback = 0;
  CurrentRace->raceClock = 1000;
  StepTarget = 1010;
  StepDelay = 10;
  const int connections[kPlayers] = {0, 1, 1, 2, 3};
  CurrentRace->playerCount = kPlayers;
  for (int i = 0; i < kPlayers; ++i) {
    PlayerSlot& slot = CurrentRace->slots[i];
    slot.info.id = static_cast<uint8_t>(11 + i);
    slot.info.connection = static_cast<uint8_t>(connections[i]);
    Car* car = new Car;
    car->remote = connections[i] != OwnConnection;
    car->stepCounter = 1000;
    car->wheelCount = 4;
    car->wheels = new Wheel[4];
    for (int w = 0; w < 4; ++w) car->wheels[w].maximumTravel = 0.2f;
    slot.car = car;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), true);
  (void)ready;
  if (size < 2) return 0;
  const int way = data[0] & 3;  // 0, 1: host; 2: guest by datagram; 3: guest by TCP
  const int client = (data[0] >> 2) & 3;
  const int steps = data[1];
  data += 2;
  size -= 2;
  ServerSide = way < 2 ? 1 : 0;
  OwnConnection = ServerSide ? 0 : 1;
  StartRace();
  const int length = static_cast<int>(size);
  if (way == 3) {
    ReadTcpPositions(0, length, data);
  } else {
    const int n = PositionCarCount(length);
    if (n) {
      const int32_t step = PositionHeaderStep(static_cast<uint16_t>(data[0] | data[1] << 8));
      ReadPositionPacket(data + POSITION_HEADER_SIZE, n * POSITION_PACKET_SIZE, step, ServerSide ? client : 0);
    }
  }
  for (int s = 0; s <= steps; ++s) {
    ApplyDuePositions();
    ++CurrentRace->raceClock;
  }
  for (int i = 0; i < kPlayers; ++i) {
    delete CurrentRace->slots[i].car;
    CurrentRace->slots[i].car = nullptr;
  }
  delete CurrentRace;
  CurrentRace = nullptr;
  GameState = GAME_IDLE;
  InMultiplayer = 0;
  StepTarget = StepDelay = 0;
  return 0;
}
