// The race reads and changes the connections' records through the calls
// the network plugs in: every connection with a record is reached, one
// outside the table answers none, and a race with no network plugged in is
// this machine alone and sends nothing.
#include "net/race_network_plug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master_report.h"
#include "race/network_calls.h"
#include "race/race.h"
#include "race/votes.h"
#include "ui/message_list.h"

namespace {

class RaceNetworkPlug : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearVotes();
    for (IPClientInfo& c : ClientInfo) std::memset(c.nameAndPlate, 0, sizeof c.nameAndPlate);
    std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
  }
  void TearDown() override {
    PlugNetworkIntoRace();
    ClearVotes();
    OwnConnection = 0;
    ConnectionCount = 1;
    VoteOutcome = VoteCountdown = 0;
    ClearMessages();
  }
};

TEST_F(RaceNetworkPlug, EveryConnectionWithARecordIsReachedAndNoneBeyond) {
  struct Case {
    int connection;
    bool hasRecord;
  };
  const Case cases[] = {{0, true}, {1, true}, {MAX_CLIENTS - 1, true}, {MAX_CLIENTS, false}, {-1, false}, {255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    if (c.hasRecord) {
      std::strcpy(ClientInfo[c.connection].nameAndPlate, "Driver");
      std::strcpy(ClientInfo[c.connection].userName, "user");
      ClientMasterUserIds[c.connection] = 4242;
      ASSERT_EQ(ConnectionNameAndPlate(c.connection), ClientInfo[c.connection].nameAndPlate);
      EXPECT_STREQ(ConnectionUserName(c.connection), "user");
      EXPECT_EQ(MasterUserIdOf(c.connection), 4242u);
    } else {
      EXPECT_EQ(ConnectionNameAndPlate(c.connection), nullptr);
      EXPECT_EQ(ConnectionUserName(c.connection), nullptr);
      EXPECT_EQ(MasterUserIdOf(c.connection), 0u);
      SetConnectionVote(c.connection, VOTE_RESTART);  // nothing to write into
      EXPECT_EQ(ConnectionVote(c.connection), 0);
      EXPECT_FALSE(ExpireConnectionVote(c.connection));
    }
  }
}

TEST_F(RaceNetworkPlug, AVoteCountsForItsLifetimeAndThenRunsOut) {
  SetConnectionVote(3, VOTE_QUALIFY);
  EXPECT_EQ(ClientInfo[3].voteKind, VOTE_QUALIFY);
  for (int frame = 1; frame < VOTE_LIFETIME_FRAMES; ++frame) ASSERT_FALSE(ExpireConnectionVote(3)) << frame;
  EXPECT_EQ(ConnectionVote(3), VOTE_QUALIFY);
  EXPECT_TRUE(ExpireConnectionVote(3));
  EXPECT_EQ(ConnectionVote(3), 0);
  EXPECT_EQ(ClientInfo[3].voteLife, 0);
}

TEST_F(RaceNetworkPlug, ARaceWithoutTheNetworkIsThisMachineAloneAndSendsNothing) {
  OwnConnection = 5;
  std::strcpy(ClientInfo[0].nameAndPlate, "Host");
  PlugNetworkCalls(NetworkCalls{});
  EXPECT_EQ(OwnConnectionIndex(), 0);
  EXPECT_EQ(ConnectionNameAndPlate(0), nullptr);
  EXPECT_FALSE(IsPlayerConnecting());
  EXPECT_FALSE(IsInSimTrackingRace());
  EXPECT_FALSE(IsOutSimOpen());
  EXPECT_FALSE(IsHostReportingToMaster());
  char code[8] = "junk";
  FormatRaceTrackCode(code);
  EXPECT_STREQ(code, "");

  const int sent = IndividualPackets.count;
  const uint8_t packet[4] = {1, 2, 3, 4};
  SendToConnection(0, packet, sizeof packet);
  EXPECT_EQ(IndividualPackets.count, sent);
  EXPECT_EQ(SendVoteEndRace(), 0);

  // A guest's vote has no record to go to and is only announced; this
  // machine's own decision still counts.
  ConnectionCount = 2;
  ReadVoteCommand(1, VOTE_END_RACE);
  EXPECT_EQ(ClientInfo[1].voteKind, 0);
  ReadVoteCommand(0, VOTE_RESTART);
  EXPECT_EQ(VoteOutcome, VOTE_RESTART);

  Race race;
  race.playerCount = 1;
  race.slots[0].info.connection = 1;
  EXPECT_EQ(race.FindPlayerOfConnection(1), nullptr);
}

}  // namespace
