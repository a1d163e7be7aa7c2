// Game packets from the network: a frame bundle payload stored for a
// client and processed as the frames come due, or one bundle entry of
// sub-packets read at once. The first byte chooses the client and the way
// in; the lobby is idle with a race record and no world.
#include <cstring>

#include "base/game_clock.h"
#include "base/language.h"
#include "fuzz/fuzz_support.h"
#include "app/startup.h"
#include "net/ai_join.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/join_request.h"
#include "net/multiplayer_state.h"
#include "net/track_change_request.h"
#include "net/unique_id_recycle.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/race_setup.h"
#include "ui/message_list.h"
#include "world/world.h"

namespace {

void ResetLobby() {
  ClearMessages();
  GameClockMs = 0;
  GameState = GAME_IDLE;
  ConnectionCount = 2;
  OwnConnection = 0;
  InMultiplayer = 0;
  ServerSide = 1;
  MprPlayback = 0;
  PlayerConnecting = 0;
  TrackChanging = 0;
  MaxRacePlayers = 12;
  std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
  RaceStartRequested = 0;
  HostFlags = 0;
  AllowedCars = 0xFFFF;
  QualifyMinutes = RaceLaps = WindLevel = 0;
  std::strcpy(PlayerChoice.playerName, "Fuzz");
  std::strcpy(PlayerChoice.selectedCar, "ARC");
  PlayerChoice.setupIndex = -1;
  PlayerChoice.coloursIndex = -1;
  for (IPClientInfo& c : ClientInfo) c.ready = c.kick = 0;
  ResetFrameBundles();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), true);
  (void)ready;
  if (size < 1) return 0;
  ResetLobby();
  CurrentRace = new Race;
  const int client = data[0] & 1;
  if (data[0] & 2) {
    StoreReceivedBundle(client, static_cast<int>(size - 1), data + 1);
    for (int frame = 0; frame < 64 && AreBundlesReady(); ++frame) ProcessFrameBundles();
  } else {
    ReadGamePackets(client, static_cast<int>(size - 1), data + 1);
  }
  delete CurrentRace;
  CurrentRace = nullptr;
  ResetFrameBundles();
  ClearMessages();
  return 0;
}
