// Kick and ban votes between the host and its guests over loopback
// connections: the count of votes needed, completing at once, the votes
// ignored (administrators, a second vote, a vote that does not fit, records
// not in use), the host's vote key, the state shown on guests, the lapse
// and the cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/language.h"
#include "net/individual_packets.h"
#include "net/kick_votes.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_test_support.h"
#include "net/network_upkeep.h"
#include "race/game_state.h"
#include "race/votes.h"

namespace {

using net_test::Shown;
using Bytes = std::vector<uint8_t>;

// The fixture works on global state, so the tests depend on the resets at both ends. A test fills
// the records with Clients, feeds votes in through Send as if they had just arrived, then checks
// the globals, the shown messages and what each guest's socket received.
class KickVotes : public ::testing::Test {
 protected:
  void SetUp() override {
    net_test::ResetNetwork();
    // Each test begins as the host of a multiplayer game with a single record and no guests; a
    // test that needs the guest's role clears ServerSide itself.
    BindLanguageSlots();
    ResetNetState(1, 0);
    InMultiplayer = 1;
    ServerSide = 1;
    MprPlayback = 0;
  }
  void TearDown() override {
    // Only the peer ends are closed here. The other ends were handed to AddConnection when the
    // pairs were made.
    for (net_test::Pair& p : pairs) NetCloseSocket(p.peer);
    ResetNetState(1, 0);
    InMultiplayer = 0;
    ServerSide = 1;
    net_test::ResetNetwork();
  }
  // The host and count - 1 guests, each behind a loopback connection.
  void Clients(int count) {
    // Call this once per test: pairs only grows, and Received relies on guest c sitting at pairs[c
    // - 1]. Record 0 is the host and gets no connection.
    ResetNetState(count, 0);
    for (int c = 0; c < count; ++c) {
      std::snprintf(ClientInfo[c].nameAndPlate, 24, "Driver%d", c);
      std::snprintf(ClientInfo[c].userName, 24, "user%d", c);
    }
    for (int c = 1; c < count; ++c) {
      pairs.push_back(net_test::ConnectedPair());
      net_test::AddConnection(pairs.back().ours, c);
    }
  }
  // What the guest behind the connection of client c received: the
  // individual packets of its frames.
  std::vector<Bytes> Received(int c, size_t count) {
    // The leading 1 marks a frame of individual packets and is stripped, so the result can be
    // compared directly with packet bytes. Reading consumes the frames: a later call sees only
    // what was sent since.
    net_test::PeerReader reader;
    std::vector<Bytes> packets;
    for (const Bytes& frame : reader.Read(pairs[c - 1].peer, count))
      if (!frame.empty() && frame[0] == 1) packets.emplace_back(frame.begin() + 1, frame.end());
    return packets;
  }
  // The voter is not part of the packet. The receiver takes it from the connection the packet came
  // through, which is the first argument of Send.
  static Bytes Vote(int kind, int target) { return {PKT_VOTE, uint8_t(kind), uint8_t(target), 0, 0, 0, 0, 0}; }
  // Hands the packet straight to the reader without a socket, so the effect is complete on return
  // and no polling is needed.
  static void Send(int voter, const Bytes& p) { ReadIndividualPacket(voter, static_cast<int>(p.size()), p.data()); }
  std::vector<net_test::Pair> pairs;
};

TEST_F(KickVotes, WithFourRecordsABanNeedsTwoGuestsAndTheFirstShowsOneOfTwo) {
  Clients(4);
  Send(1, Vote(VOTE_BAN, 3));
  EXPECT_TRUE(Shown("Driver1^8 voted to ban Driver3^8 (user3^8) [1/2] (press 1)"));
  EXPECT_EQ(VoteInProgress, VOTE_BAN);
  EXPECT_EQ(VoteTarget, 3);
  EXPECT_EQ(VoteTimeLeft, KICK_VOTE_LIFETIME_MS);
  EXPECT_EQ(ClientInfo[3].kick, 0);
  // After the packet number come kind, target, votes so far, votes needed and the voter. Four
  // records need (4 + 1) / 2 = 2, hence 1 of 2 by guest 1.
  const Bytes status = {PKT_VOTE_STATUS, VOTE_BAN, 3, 1, 2, 1, 0, 0};
  // The state goes to every guest, the target included. Reading it here also empties the sockets
  // for the check of the completing packet below.
  for (int guest = 1; guest <= 3; ++guest) EXPECT_EQ(Received(guest, 1), std::vector<Bytes>{status}) << guest;

  Send(2, Vote(VOTE_BAN, 3));
  EXPECT_TRUE(Shown("kick : Driver3"));
  EXPECT_TRUE(Shown("Driver2^8 completed the vote"));
  EXPECT_EQ(ClientInfo[3].kick, 1);
  EXPECT_EQ(VoteInProgress, 0);
  EXPECT_EQ(ClientInfo[1].kickVoted + ClientInfo[2].kickVoted, 0) << "the vote is cleared";
  // With kind 0 no vote is running any more; the next byte tells completed (1) from cancelled (0),
  // and the sixth byte names the guest whose vote completed it.
  const Bytes done = {PKT_VOTE_STATUS, 0, 1, 0, 0, 2, 0, 0};
  EXPECT_EQ(Received(1, 1), std::vector<Bytes>{done});
}

TEST_F(KickVotes, WithTwoRecordsTheOneGuestsVoteCompletesAtOnce) {
  // Needed (2 + 1) / 2 = 1. The only guest record is the guest's own.
  Clients(2);
  // A guest may vote against itself; the target is not compared with the voter.
  Send(1, Vote(VOTE_KICK, 1));
  EXPECT_EQ(ClientInfo[1].kick, 1);
  EXPECT_TRUE(Shown("kick : Driver1"));
  EXPECT_TRUE(Shown("Driver1^8 completed the vote"));
  // A vote that reaches the needed count at once skips the progress message and the progress
  // packet, so the completed state is the first thing the guest receives.
  EXPECT_FALSE(Shown("Driver1^8 voted to disconnect Driver1^8 (user1^8) [1/1] (press 1)"));
  EXPECT_EQ(VoteInProgress, 0);
  const Bytes done = {PKT_VOTE_STATUS, 0, 1, 0, 0, 1, 0, 0};
  EXPECT_EQ(Received(1, 1), std::vector<Bytes>{done});
}

TEST_F(KickVotes, VotesThatDoNotFitTheRecordsOrTheRunningVoteAreIgnored) {
  struct Case {
    const char* what;
    int voter, kind, target;
    bool adminTarget;
  } cases[] = {
      {"against an administrator", 1, VOTE_KICK, 3, true},
      {"an unknown kind", 1, 3, 3, false},
      {"kind 0", 1, 0, 3, false},
      {"the host as target", 1, VOTE_KICK, 0, false},
      {"a target beyond the records in use", 1, VOTE_KICK, 6, false},
      {"a target beyond the table", 1, VOTE_KICK, 200, false},
      {"a voter beyond the records in use", 6, VOTE_KICK, 3, false},
      {"a voter beyond the table", 77, VOTE_KICK, 3, false},
  };
  // Six records, 0 to 5, make 6 the first number not in use while it still lies inside the table.
  // Three votes are needed, so one accepted vote would stay visible as running.
  Clients(6);
  for (const Case& c : cases) {
    ClearMessages();
    // Set anew for each case, so that the later cases against record 3 are refused for their own
    // reason and not because of the administrator flag.
    ClientInfo[3].admin = c.adminTarget;
    Send(c.voter, Vote(c.kind, c.target));
    EXPECT_EQ(VoteInProgress, 0) << c.what;
    EXPECT_EQ(Messages.count, 0) << c.what;
    // Walks the whole table and not just the six records, to catch a mark left on an unused voter
    // such as 6.
    for (const IPClientInfo& r : ClientInfo) EXPECT_EQ(r.kickVoted, 0) << c.what;
  }
  ClientInfo[3].admin = 0;

  // A running vote (1 of 3 needed) takes only its own kind and target,
  // and each guest once.
  Send(1, Vote(VOTE_KICK, 3));
  ASSERT_EQ(VoteInProgress, VOTE_KICK);
  ClearMessages();
  Send(1, Vote(VOTE_KICK, 3));
  Send(2, Vote(VOTE_BAN, 3));
  Send(2, Vote(VOTE_KICK, 4));
  EXPECT_EQ(Messages.count, 0);
  EXPECT_EQ(ClientInfo[2].kickVoted, 0);
  // Guest 2's two mismatched votes left it unmarked, so this one still counts. The total of 2
  // shows that neither they nor guest 1's repeat was added.
  Send(2, Vote(VOTE_KICK, 3));
  EXPECT_TRUE(Shown("Driver2^8 voted to disconnect Driver3^8 (user3^8) [2/3] (press 1)"))
      << "the first guest's second vote was not counted";
  EXPECT_EQ(ClientInfo[3].kick, 0);

  // A guest does not count votes: packet 21 there is ignored.
  ClearKickVote();
  // The same packet started a vote above while ServerSide was 1; with the vote cleared first, the
  // role is all that differs.
  ServerSide = 0;
  Send(1, Vote(VOTE_KICK, 3));
  EXPECT_EQ(VoteInProgress, 0);
}

TEST_F(KickVotes, TheHostsVoteKeyCompletesARunningVoteAtOnce) {
  CastVote();
  EXPECT_TRUE(Shown("No vote in progress"));
  Clients(4);
  Send(1, Vote(VOTE_KICK, 2));
  ASSERT_EQ(VoteInProgress, VOTE_KICK);
  ClearMessages();
  // Guest 1 gave one of the two votes needed. The host's key supplies the rest without a packet,
  // and the message names record 0 as the one completing it.
  CastVote();
  EXPECT_EQ(ClientInfo[2].kick, 1);
  EXPECT_TRUE(Shown("kick : Driver2"));
  EXPECT_TRUE(Shown("Driver0^8 completed the vote"));
  EXPECT_EQ(VoteInProgress, 0);
}

TEST_F(KickVotes, AUserWhoLeftAndWasReplacedIsNotKickedByTheOldVote) {
  Clients(6);
  Send(1, Vote(VOTE_KICK, 3));
  // The vote remembers the user it was started against, not just the record number, so changing
  // the name stands in for a departure and a new arrival in the same slot.
  std::strcpy(ClientInfo[3].userName, "someone_else");  // the record now holds another user
  Send(2, Vote(VOTE_KICK, 3));
  // The third of three needed votes: the vote still completes and is announced, but the kick is
  // withheld because the user name no longer matches.
  Send(4, Vote(VOTE_KICK, 3));
  EXPECT_EQ(ClientInfo[3].kick, 0);
  EXPECT_FALSE(Shown("kick : Driver3"));
  EXPECT_TRUE(Shown("Driver4^8 completed the vote"));
}

TEST_F(KickVotes, AGuestSendsItsAgreementAndShowsTheHostsVoteState) {
  ServerSide = 0;
  // This side is guest 2 of four records. The records are filled by hand because Clients would set
  // up the host's connections to its guests.
  OwnConnection = 2;
  ConnectionCount = 4;
  for (int c = 0; c < 4; ++c) {
    std::snprintf(ClientInfo[c].nameAndPlate, 24, "Driver%d", c);
    std::snprintf(ClientInfo[c].userName, 24, "user%d", c);
  }
  pairs.push_back(net_test::ConnectedPair());
  net_test::AddConnection(pairs.back().ours, 0);  // the connection to the host

  struct Case {
    Bytes packet;
    const char* shown;  // null: ignored, nothing shown
    int inProgress;
  } cases[] = {
      {{PKT_VOTE_STATUS, VOTE_BAN, 3, 1, 2, 1, 0, 0}, "Driver1^8 voted to ban Driver3^8 (user3^8) [1/2] (press 1)", 2},
      {{PKT_VOTE_STATUS, VOTE_KICK, 3, 1, 2, 2, 0, 0}, "Driver2^8 voted to disconnect Driver3^8 (user3^8) [1/2]", 1},
      {{PKT_VOTE_STATUS, 0, 0, 0, 0, 0, 0, 0}, "Vote cancelled", 0},
      {{PKT_VOTE_STATUS, 0, 1, 0, 0, 1, 0, 0}, "Driver1^8 completed the vote", 0},
      {{PKT_VOTE_STATUS, VOTE_KICK, 9, 1, 2, 1, 0, 0}, nullptr, 0},    // target not in use
      {{PKT_VOTE_STATUS, VOTE_KICK, 3, 1, 2, 200, 0, 0}, nullptr, 0},  // voter beyond the table
      {{PKT_VOTE_STATUS, 0, 1, 0, 0, 9, 0, 0}, nullptr, 0},            // completed by no record
      {{PKT_VOTE_STATUS, VOTE_KICK, 3, 1, 2}, nullptr, 0},             // short
  };
  for (const Case& c : cases) {
    ClearMessages();
    // Cleared before each case, so a nonzero value afterwards can only come from the packet just
    // read.
    VoteInProgress = 0;
    Send(0, c.packet);
    EXPECT_EQ(Messages.count, c.shown ? 1 : 0) << (c.shown ? c.shown : "ignored");
    if (c.shown) EXPECT_TRUE(Shown(c.shown)) << c.shown;
    EXPECT_EQ(VoteInProgress, c.inProgress) << (c.shown ? c.shown : "ignored");
  }

  Send(1, {PKT_VOTE_STATUS, VOTE_BAN, 3, 1, 2, 1, 0, 0});
  EXPECT_EQ(VoteInProgress, 0) << "only the host tells the vote's state";
  // The guest has to learn of the running vote first: CastVote takes the kind and target it sends
  // from that state.
  Send(0, {PKT_VOTE_STATUS, VOTE_BAN, 3, 1, 2, 1, 0, 0});
  CastVote();
  // The index 1 selects pairs[0], which in this test is the connection to the host.
  EXPECT_EQ(Received(1, 1), std::vector<Bytes>{Vote(VOTE_BAN, 3)}) << "the agreement goes to the host";
  EXPECT_EQ(ClientInfo[3].kick, 0) << "a guest decides nothing";

  ServerSide = 1;
  ClearMessages();
  Send(0, {PKT_VOTE_STATUS, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Messages.count, 0) << "the host ignores vote states";
}

TEST_F(KickVotes, ARunningVoteLapsesAfterTwelveSecondsAndIsCancelledForTheGuests) {
  Clients(6);
  Send(1, Vote(VOTE_KICK, 3));
  // Takes the starting state off the socket, so that the read at the end finds the cancellation
  // first.
  ASSERT_EQ(Received(1, 1).size(), 1u);
  // One millisecond short of the lifetime the vote still runs; the following call for 1 ms uses up
  // the rest.
  LapseKickVote(KICK_VOTE_LIFETIME_MS - 1);
  EXPECT_EQ(VoteInProgress, VOTE_KICK);
  ClearMessages();
  LapseKickVote(1);
  EXPECT_EQ(VoteInProgress, 0);
  EXPECT_EQ(ClientInfo[1].kickVoted, 0);
  EXPECT_TRUE(Shown("Vote cancelled"));
  const Bytes cancelled = {PKT_VOTE_STATUS, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Received(1, 1), std::vector<Bytes>{cancelled});
}

// The network's upkeep runs once a frame: the guest's request arrives
// through its connection and the vote lapses after 12000 ms of frames.
TEST_F(KickVotes, AVoteLapsesInARunningFrameLoop) {
  Clients(3);
  GameState = GAME_IDLE;
  const Bytes vote = Vote(VOTE_KICK, 2);
  // On the wire a frame starts with its length, here 8 + 1 = 9 for the type byte and the vote,
  // followed by the type 1.
  Bytes frame = {static_cast<uint8_t>(vote.size() + 1), 1};
  frame.insert(frame.end(), vote.begin(), vote.end());
  ASSERT_EQ(NetSend(pairs[0].peer, frame.data(), static_cast<int>(frame.size())), static_cast<int>(frame.size()));
  // Each UpdateNetwork call counts as 10 ms whatever the real time, which makes the number of
  // frames exact.
  ElapsedMs = 10;
  ASSERT_TRUE(net_test::WaitUntil([] {
    UpdateNetwork();
    return VoteInProgress == VOTE_KICK;
  })) << "the request is read by the frame's poll";
  int frames = 0;
  // The limit of 2000 frames ends the loop if the vote never lapses.
  while (VoteInProgress && frames < 2000) {
    UpdateNetwork();
    ++frames;
  }
  EXPECT_EQ(VoteInProgress, 0);
  // 12000 / 10 = 1200 frames in all. The call that read the request already used one, leaving 1199
  // to count here.
  EXPECT_EQ(frames, KICK_VOTE_LIFETIME_MS / 10 - 1) << "one frame of 10 ms went by with the request";
  EXPECT_TRUE(Shown("Vote cancelled"));
  const Bytes started = {PKT_VOTE_STATUS, VOTE_KICK, 2, 1, 2, 1, 0, 0};
  const Bytes cancelled = {PKT_VOTE_STATUS, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Received(2, 2), (std::vector<Bytes>{started, cancelled}));
}

TEST_F(KickVotes, ANewGuestCancelsTheKickVoteAndAnyRaceVote) {
  struct Case {
    bool kickVote, raceVote, shown;
  } cases[] = {{true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
  Clients(4);
  for (const Case& c : cases) {
    ClearMessages();
    ClearKickVote();
    if (c.kickVote) Send(1, Vote(VOTE_KICK, 3));
    // Set again in each round, since a cancelled race vote clears it.
    ClientInfo[2].ready = 1;
    if (c.raceVote) ClientInfo[2].SetVote(VOTE_RESTART);
    // Starting the kick vote showed its own message; it must go before the messages of the cancel
    // are counted.
    ClearMessages();
    CancelVoteAndReset();
    EXPECT_EQ(Shown("Vote cancelled"), c.shown);
    // With both votes running the cancel is still announced once.
    EXPECT_EQ(Messages.count, c.shown ? 1 : 0);
    EXPECT_EQ(VoteInProgress, 0);
    EXPECT_EQ(ClientInfo[2].voteKind, 0);
    EXPECT_EQ(ClientInfo[2].ready, c.raceVote ? 0 : 1) << "the ready flags go with the race votes";
    EXPECT_FALSE(AnyRaceVote());
  }
  // A decided outcome counts as a race vote even when no record holds a vote, and the reset clears
  // it too.
  VoteOutcome = VOTE_END_RACE;
  EXPECT_TRUE(AnyRaceVote());
  ResetReadyAndVotes();
  EXPECT_EQ(VoteOutcome, 0);
}

}  // namespace
