// The frame bundle packets' test fixture: a host alone (client 0) with an
// empty race record and no world, every setting the packets change at a
// known value; helpers read one packet as a bundle entry of a client.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/game_clock.h"
#include "base/language.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "app/startup.h"
#include "net/ai_join.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/join_request.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/track_change_request.h"
#include "race/car_packet.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/race_setup.h"
#include "world/track_path.h"
#include "world/world.h"

namespace bundle_test {

class BundlePackets : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    ClearMessages();
    GameClockMs = 0;
    GameState = GAME_IDLE;
    ConnectionCount = 1;
    OwnConnection = 0;
    InMultiplayer = 0;
    ServerSide = 1;
    MprPlayback = 0;
    PlayerConnecting = 0;
    TrackChanging = 0;
    MaxRacePlayers = 12;
    LastPlayerId = 0;
    RaceStartRequested = 0;
    HostFlags = 0;
    AllowedCars = 0xFFFF;
    QualifyMinutes = RaceLaps = WindLevel = 0;
    std::strcpy(PlayerChoice.playerName, "Tester");
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    PlayerChoice.setupIndex = -1;
    PlayerChoice.coloursIndex = -1;
    for (IPClientInfo& c : ClientInfo) c.ready = c.kick = 0;
    ResetFrameBundles();
    CurrentRace = new Race;
  }
  void TearDown() override {
    delete CurrentRace;
    CurrentRace = nullptr;
    if (world) {
      world->currentPath = nullptr;
      delete world;
      CurrentWorld = world = nullptr;
    }
    GameState = GAME_IDLE;
    PlayerConnecting = 0;
    ConnectionCount = 1;
    ResetFrameBundles();
  }
  // A world whose current path is a closed circuit or a single stage.
  void UseWorld(bool closed) {
    world = CurrentWorld = new World;
    path.flags = closed ? PATH_CLOSED : 0;
    world->currentPath = &path;
  }
  // Reads one bundle entry holding the packet (as client) the way frame
  // processing does.
  static void Read(std::vector<uint8_t> packet, int client = 0) {
    std::vector<uint8_t> entry{static_cast<uint8_t>(packet.size())};
    entry.insert(entry.end(), packet.begin(), packet.end());
    ReadGamePackets(client, static_cast<int>(entry.size()), entry.data());
  }
  // Processes every frame the own queue holds.
  static void ProcessAll() {
    while (AreBundlesReady()) ProcessFrameBundles();
  }
  static PlayerInfo Player(const char* name, int connection, uint8_t id, int kind = PK_LOCAL) {
    PlayerInfo info{};
    std::strcpy(info.name, name);
    info.connection = static_cast<uint8_t>(connection);
    info.id = id;
    info.kind = static_cast<uint8_t>(kind);
    return info;
  }
  static bool Shown(const std::string& text) {
    for (const MessageLine& line : Messages.visible)
      if (text == line.text) return true;
    return false;
  }

  World* world = nullptr;
  TrackPath path{};
};

}  // namespace bundle_test
