// A player leaving the race: the InSim report, the id given back and the
// ready flags of an emptied race.
#include <gtest/gtest.h>

#include <cstring>

#include "net/insim_player_leave.h"
#include "net/insim.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/unique_id_recycle.h"
#include "race/race.h"
#include "race_players_fixture.h"

namespace {

// The saved members take their values when the fixture object is built, before SetUp overwrites
// the globals, so TearDown can put them back. ClientInfo and RecentUniqueIds are zeroed at both
// ends instead of saved. With ConnectionCount at 2, only connections 0 and 1 are in use.
struct PlayerLeaveTest : ::testing::Test {
  int savedOwn = OwnConnection, savedMulti = InMultiplayer, savedServer = ServerSide;
  int savedCount = ConnectionCount, savedTracking = InSimOpen;
  void SetUp() override {
    OwnConnection = 0;
    InMultiplayer = 1;
    ServerSide = 1;
    ConnectionCount = 2;
    InSimOpen = INSIM_CONNECTED;
    InSimState.flags = ISIF_RACE_TRACKING;
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    std::strcpy(ClientInfo[0].userName, "hostuser");
    std::strcpy(ClientInfo[1].userName, "guestuser");
    std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
    std::memset(&InSimSent, 0, sizeof InSimSent);
  }
  void TearDown() override {
    OwnConnection = savedOwn;
    InMultiplayer = savedMulti;
    ServerSide = savedServer;
    ConnectionCount = savedCount;
    InSimOpen = savedTracking;
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
  }
};

TEST_F(PlayerLeaveTest, ReportNamesTheLeavingPlayerAndThePlayersLeft) {
  Race race;
  race.AddPlayer(Info("Host", 0, PK_LOCAL, 7));
  PlayerInfo guest = Info("Guest", 1, PK_LOCAL, 9);
  std::memcpy(guest.name + PLAYER_NAME_FIELD, "PLATE", 5);  // the plate stays out of the name field
  race.AddPlayer(guest);
  race.AddPlayer(Info("Bot", 1, PK_AI_LOCAL, 12));
  const int joined = InSimSent.count;  // each player's joining was reported
  race.RemovePlayer(1);
  ASSERT_EQ(InSimSent.count, joined + 1);
  ASSERT_EQ(InSimSent.lastLength, INSIM_PLAYER_LEAVE_SIZE);
  const uint8_t* p = InSimSent.lastPacket;
  // Comparing four bytes takes in the zero after the three letters, which a string comparison
  // would not reach.
  EXPECT_EQ(std::memcmp(p, "PLL\0", 4), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 4), "guestuser");
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 28), "Guest");
  EXPECT_EQ(p[52], 9);
  // The OR is zero only if all three bytes are zero.
  EXPECT_EQ(p[53] | p[54] | p[55], 0);
  EXPECT_EQ(p[56], 1);  // the slot it held
  EXPECT_EQ(p[57], 2);  // players left
  EXPECT_EQ(race.playerCount, 2);
  // Bot has moved down from slot 2, so slot 1 now names another player than the report does.
  EXPECT_STREQ(race.slots[1].info.name, "Bot");
}

TEST_F(PlayerLeaveTest, NoReportWithoutTrackingOrForAConnectionThatWent) {
  Race race;
  race.AddPlayer(Info("Host", 0, PK_LOCAL, 7));
  race.AddPlayer(Info("Gone", 5, PK_LOCAL, 8));  // connection 5 is not in use
  const int joined = InSimSent.count;
  race.RemovePlayer(1);
  EXPECT_EQ(InSimSent.count, joined);
  InSimOpen = INSIM_CLOSED;
  // Connection 0 is in use, so here it is the closed InSim alone that holds the report back.
  race.RemovePlayer(0);
  EXPECT_EQ(InSimSent.count, joined);
  uint8_t out[INSIM_PLAYER_LEAVE_SIZE];
  EXPECT_EQ(MakeInSimPlayerLeave(&race, 0, 0, out), 0);  // no slot left
}

// Slots close up after each removal: once A goes, B is in slot 0 and C in slot 1. The last removal
// therefore takes B, and with ServerSide at 0 its id 22 does not displace 21 at the front.
TEST_F(PlayerLeaveTest, TheHostGivesTheIdBackAGuestDoesNot) {
  Race race;
  race.AddPlayer(Info("A", 0, PK_LOCAL, 21));
  race.AddPlayer(Info("B", 1, PK_LOCAL, 22));
  race.AddPlayer(Info("C", 1, PK_AI_LOCAL, 0));  // no id given yet
  race.RemovePlayer(0);
  EXPECT_EQ(RecentUniqueIds[0], 21);
  race.RemovePlayer(1);  // id 0: nothing to give back
  EXPECT_EQ(RecentUniqueIds[0], 21);
  EXPECT_EQ(RecentUniqueIds[1], 0);
  ServerSide = 0;
  race.RemovePlayer(0);
  EXPECT_EQ(RecentUniqueIds[0], 21);
}

// The newest id goes in at index 0 and pushes the others up by one. One id more than the table
// holds is put in, so id 1 falls off the end and id 2 is last.
TEST_F(PlayerLeaveTest, RecycledIdsMoveDownAndTheOldestIsLost) {
  for (int id = 1; id <= RECENT_UNIQUE_IDS + 1; ++id) RecycleUniqueId(static_cast<uint8_t>(id), 0);
  EXPECT_EQ(RecentUniqueIds[0], RECENT_UNIQUE_IDS + 1);
  EXPECT_EQ(RecentUniqueIds[RECENT_UNIQUE_IDS - 1], 2);
}

// The flags are cleared by the removal that brings playerCount to 0, not by each player's leaving.
// The second call names slot 0 again because B has moved there.
TEST_F(PlayerLeaveTest, AnEmptiedRaceClearsEveryReadyFlag) {
  Race race;
  race.AddPlayer(Info("A", 0, PK_LOCAL, 1));
  race.AddPlayer(Info("B", 1, PK_LOCAL, 2));
  ClientInfo[0].ready = ClientInfo[1].ready = 1;
  race.RemovePlayer(0);
  EXPECT_EQ(ClientInfo[0].ready, 1);  // a player is still there
  EXPECT_EQ(ClientInfo[1].ready, 1);
  race.RemovePlayer(0);
  EXPECT_EQ(race.playerCount, 0);
  EXPECT_EQ(race.selectedPlayer, 0);
  EXPECT_EQ(ClientInfo[0].ready, 0);
  EXPECT_EQ(ClientInfo[1].ready, 0);
}

}  // namespace
