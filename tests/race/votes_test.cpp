// Votes as the frame stream decides them: the host's or single player's
// command decides at once, a guest's is counted; half the voters (rounded
// up) decide, restart beats end race, spectators count for nothing, votes
// expire; a race left without players ends at once.
#include "race/votes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/frame_loop.h"
#include "ui/message_list.h"
#include "net/busy_refusal.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_commands.h"
#include "race/session_keys.h"

namespace {

// Feeds votes into a small race and checks when they become an outcome. SetVote writes a client's
// record directly, while Vote sends a command through ReadRaceCommand, where connection 0 decides
// and a guest's vote is recorded and announced. ProcessVotes stands for one frame: it counts the
// records, lets them expire and runs the countdown. Outcome, countdown and records are globals, so
// they are cleared both before and after a test, and Connections must set up the players before
// anyone votes.
class Votes : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessages();
    race = std::make_unique<Race>();
    CurrentRace = race.get();
    session = std::make_unique<GameSession>();
    GameState = GAME_RACE;
    VoteOutcome = VoteCountdown = 0;
    ClearVotes();
    InMultiplayer = 1;
    ServerSide = 1;
    PlayerConnecting = 0;
  }
  void TearDown() override {
    CurrentRace = nullptr;
    GameState = GAME_IDLE;
    VoteOutcome = VoteCountdown = 0;
    ClearVotes();
    InMultiplayer = 0;
    ConnectionCount = 1;
    ClearMessages();
  }
  // connections 0..n-1, each with one player; spectators have none.
  void Connections(int n, int spectators = 0) {
    ConnectionCount = n + spectators;
    for (int c = 0; c < n + spectators; ++c) std::snprintf(ClientInfo[c].nameAndPlate, 24, "Driver%d", c);
    // Spectators get a connection and a name but no slot: Connections(2, 1) makes three
    // connections and two players.
    race->playerCount = n;
    for (int c = 0; c < n; ++c) {
      race->slots[c].info.connection = static_cast<uint8_t>(c);
      race->slots[c].info.kind = c == 0 ? PK_LOCAL : PK_REMOTE;
    }
  }
  void Vote(int connection, int action) {
    // The action travels in byte 1. The sender is not in the packet but passed beside it, and it
    // settles whether the command decides or only counts.
    const uint8_t packet[4] = {17, static_cast<uint8_t>(action), 0, 0};
    ReadRaceCommand(session.get(), connection, packet);
  }
  std::unique_ptr<Race> race;
  std::unique_ptr<GameSession> session;
};

TEST_F(Votes, HalfTheVotersRoundedUpDecide) {
  struct Case {
    int voters, votes;
    bool passes;
  } cases[] = {{1, 1, true}, {2, 1, true}, {3, 1, false}, {3, 2, true}, {4, 2, true}, {5, 2, false}};
  for (const Case& c : cases) {
    // Run again by hand so that each case starts with a new race, no votes and no outcome left
    // from the case before.
    SetUp();
    // Guests 1..voters-1 vote, and the host's own record when all vote.
    Connections(c.voters);
    // Votes are given from the highest connection down: with 4 voters and 2 votes, connections 3
    // and 2 vote. Three voters need 2 votes and five need 3, so 1 of 3 and 2 of 5 fall short.
    for (int k = 0; k < c.votes; ++k) ClientInfo[c.voters - 1 - k].SetVote(VOTE_END_RACE);
    ProcessVotes(session.get());
    EXPECT_EQ(VoteOutcome, c.passes ? VOTE_END_RACE : 0) << c.voters << " voters, " << c.votes << " votes";
    if (c.passes) {
      EXPECT_EQ(VoteCountdown, 300);
    }
  }
}

TEST_F(Votes, RestartBeatsEndRaceWhenBothReachTheNeed) {
  Connections(4);
  // Four voters need two votes and both kinds get exactly two. End race is recorded first, so the
  // result does not come from the order of voting.
  ClientInfo[1].SetVote(VOTE_END_RACE);
  ClientInfo[2].SetVote(VOTE_END_RACE);
  ClientInfo[3].SetVote(VOTE_RESTART);
  ClientInfo[0].SetVote(VOTE_RESTART);
  ProcessVotes(session.get());
  EXPECT_EQ(VoteOutcome, VOTE_RESTART);
}

TEST_F(Votes, ASpectatorIsNeitherVoterNorVote) {
  Connections(2, 1);  // connection 2 spectates
  EXPECT_EQ(CountVoters(), 2);
  // Two voters need a single vote, so this one would pass at once if it counted.
  ClientInfo[2].SetVote(VOTE_END_RACE);
  ProcessVotes(session.get());
  EXPECT_EQ(VoteOutcome, 0);
}

TEST_F(Votes, AGuestsVoteIsAnnouncedAndExpiresAfterItsLifetime) {
  Connections(3);
  Vote(1, RACE_COMMAND_VOTE_RESTART);
  // One vote of three is short of the needed 2, so it stays pending and can run to its expiry.
  EXPECT_EQ(VoteOutcome, 0);
  ASSERT_GT(Messages.count, 0);
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Driver1^8 voted to RESTART");
  EXPECT_EQ(ClientInfo[1].voteKind, VOTE_RESTART);
  for (int f = 0; f < VOTE_LIFETIME_FRAMES - 1; ++f) ProcessVotes(session.get());
  EXPECT_EQ(ClientInfo[1].voteKind, VOTE_RESTART);
  ProcessVotes(session.get());
  EXPECT_EQ(ClientInfo[1].voteKind, 0);
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Driver1^8's vote expired");
}

TEST_F(Votes, TheHostDecidesAtOnceWithACountdownByConnections) {
  Connections(2);
  Vote(0, RACE_COMMAND_VOTE_END);
  EXPECT_EQ(VoteOutcome, VOTE_END_RACE);
  EXPECT_EQ(VoteCountdown, 300) << "several connections: three seconds";
  Connections(1);
  // This command arrives while the earlier countdown still stands at 300, and its own countdown
  // replaces that.
  Vote(0, RACE_COMMAND_VOTE_QUALIFY);
  EXPECT_EQ(VoteCountdown, 100) << "the host alone: one second";
  InMultiplayer = 0;
  Vote(0, RACE_COMMAND_VOTE_END);
  EXPECT_EQ(VoteCountdown, 0) << "a single player's end is immediate";
}

TEST_F(Votes, EndRaceEndsTheSessionWhenItsCountdownRunsOut) {
  Connections(2);
  session->running = 1;
  Vote(0, RACE_COMMAND_VOTE_END);
  // The countdown starts at 300 and drops once a call: 299 calls leave the session running and the
  // 300th ends it.
  for (int f = 0; f < 299; ++f) ProcessVotes(session.get());
  EXPECT_EQ(session->running, 1);
  ProcessVotes(session.get());
  EXPECT_EQ(session->running, 0);
  EXPECT_EQ(GameState, GAME_IDLE);
  EXPECT_EQ(RacePhase, RP_NONE);
  EXPECT_EQ(VoteOutcome, 0);
}

TEST_F(Votes, ARaceLeftWithoutPlayersEndsAtOnce) {
  Connections(0);
  // Connections(0) also sets the connection count to 0; with 1 the host is still there but has no
  // player.
  ConnectionCount = 1;
  session->running = 1;
  ProcessVotes(session.get());
  EXPECT_EQ(session->running, 0);
  EXPECT_EQ(GameState, GAME_IDLE);
}

TEST_F(Votes, CommandsWhileAPlayerConnectsAreIgnoredWithoutAMessage) {
  Connections(2);
  PlayerConnecting = 1;
  Vote(1, RACE_COMMAND_VOTE_END);
  // The host's command, which would otherwise decide at once, is held back as well.
  Vote(0, RACE_COMMAND_VOTE_END);
  EXPECT_EQ(VoteOutcome, 0);
  EXPECT_EQ(ClientInfo[1].voteKind, 0);
  EXPECT_EQ(Messages.count, 0);
  PlayerConnecting = 0;
}

TEST_F(Votes, CancellingClearsTheVotesAndTheReadyFlags) {
  Connections(3);
  ClientInfo[1].SetVote(VOTE_QUALIFY);
  ClientInfo[2].ready = 1;
  Vote(0, RACE_COMMAND_CANCEL_VOTE);
  EXPECT_EQ(ClientInfo[1].voteKind, 0);
  EXPECT_EQ(ClientInfo[2].ready, 0);
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Vote cancelled");
}

}  // namespace
