// Game packets from the network: a frame bundle payload stored for a
// client and processed as the frames come due, or one bundle entry of
// sub-packets read at once. The first byte chooses the client, the way in,
// a race under way and a player connecting; the race record holds a player
// of the host and one of the guest, each with a car, and there is no world.
#include <cstring>

#include "base/game_clock.h"
#include "base/config.h"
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
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/race_setup.h"
#include "ui/message_list.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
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
  for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
  std::strcpy(ClientInfo[0].nameAndPlate, "Fuzz");
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  std::strcpy(SelectedTrack, "HV1");
  TrackChoice = {1, 0, 0};
  FrameLag = 0;
  CfgPacksPerSec = 4;
  ResetFrameBundles();
}

// A player of the connection with a car (a remote one for the guest).
void AddFuzzPlayer(const char* name, int connection, uint8_t id) {
  PlayerInfo info{};
  std::strcpy(info.name, name);
  info.connection = static_cast<uint8_t>(connection);
  info.id = id;
  PlayerSlot* slot = CurrentRace->AddPlayer(info);
  if (!slot) return;
  slot->car = new Car;
  slot->car->remote = connection != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), true);
  (void)ready;
  if (size < 1) return 0;
  static float slipstream[3];
  static const bool saved = (std::memcpy(slipstream, SlipstreamConstants, sizeof slipstream), true);
  (void)saved;
  ResetLobby();
  CurrentRace = new Race;
  AddFuzzPlayer("Fuzz", 0, 1);
  AddFuzzPlayer("Guest", 1, 2);
  if (data[0] & 4) GameState = GAME_RACE;
  PlayerConnecting = (data[0] & 8) ? 1 : 0;
  const int client = data[0] & 1;
  if (data[0] & 2) {
    StoreReceivedBundle(client, static_cast<int>(size - 1), data + 1);
    for (int frame = 0; frame < 64 && AreBundlesReady(); ++frame) ProcessFrameBundles();
  } else {
    ReadGamePackets(client, static_cast<int>(size - 1), data + 1);
  }
  delete CurrentRace;
  CurrentRace = nullptr;
  std::memcpy(SlipstreamConstants, slipstream, sizeof slipstream);
  ResetFrameBundles();
  ClearMessages();
  return 0;
}
