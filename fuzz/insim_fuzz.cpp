// The datagrams an InSim controller sends, handled as the poll hands them
// over. The first byte chooses whether an admin password guards the game
// and whether the datagrams come from the address of the accepted
// introduction; the rest is a row of datagrams, each [u8 length][bytes].
#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "fuzz/fuzz_support.h"
#include "net/insim.h"
#include "net/outsim.h"
#include "ui/message_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  if (size < 1) return 0;
  ClearMessages();
  GameClockMs = 0;
  TimeStopped = 0;
  InSimResetConnection();
  InSimOpen = INSIM_WAITING;
  std::snprintf(CfgGameAdmin, sizeof CfgGameAdmin, "%s", (data[0] & 1) ? "admin" : "");
  NetAddress from{};
  NetAddressFromText((data[0] & 2) ? "127.0.0.1" : "10.0.0.7", 40000, &from);
  size_t at = 1;
  while (at < size) {
    const size_t length = data[at++];
    const size_t n = length < size - at ? length : size - at;
    InSimReceive(data + at, static_cast<int>(n), from);
    at += n;
    GameClockMs += 10;
  }
  InSimResetConnection();
  InSimOpen = INSIM_CLOSED;
  OutSimClose();
  TimeStopped = 0;
  return 0;
}
