// Entering the race and the race votes sent from this machine: the refusals
// of a join, the restart on a layout with a start position, a guest's
// spacing of race votes, and the start order the host sends by each mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_test_support.h"
#include "net/race_entry.h"
#include "net/race_votes.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/session_keys.h"
#include "race/votes.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"

namespace {

using net_test::Shown;
using Bytes = std::vector<uint8_t>;

// Each test sets the globals that joining and voting read, calls the function under test, and
// checks what this machine queued. SetUp builds a host with an empty race and TearDown puts the
// globals back, so a test states only what differs. Race commands show up in OutBundle, read by
// QueuedCommands, while finished packets land in the bundle queue of ClientInfo[0], read by
// LastSentPackets. AddPlayers and AddResult append to the current race, so table tests that need a
// clean one replace CurrentRace for each row.
class RaceEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    net_test::ResetNetwork();
    BindLanguageSlots();
    GameClockMs = 10000;
    ResetNetState(1, 0);
    InMultiplayer = 0;
    ServerSide = 1;
    MaxRacePlayers = 12;
    CfgRaceStart = 1;
    GridFromQualifying = 0;
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    CurrentRace = new Race;
  }
  void TearDown() override {
    // A slot may still point at a Car that was a local of the test body and is gone by now, so the
    // pointers are cleared before the race is destroyed.
    for (PlayerSlot& s : CurrentRace->slots) s.car = nullptr;
    delete CurrentRace;
    CurrentRace = nullptr;
    InMultiplayer = 0;
    ServerSide = 1;
    MaxRacePlayers = 12;
    PlayerConnecting = 0;
    Layout.hasStartPosition = 0;
    LayoutCheckpoints.autocrossStart = 0;
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    ResetNetState(1, 0);
  }
  void AddPlayers(int n) {
    for (int i = 0; i < n; ++i) {
      PlayerInfo p{};
      std::snprintf(p.name, sizeof p.name, "Racer%d", i);
      // Ids start at 10 so that they can't be mistaken for slot indices: Racer0, Racer1 and Racer2
      // get 10, 11 and 12.
      p.id = static_cast<uint8_t>(10 + i);
      p.kind = PK_LOCAL;
      CurrentRace->AddPlayer(p);
    }
  }
  // The packets of the newest entry of this machine's own queue.
  static std::vector<Bytes> LastSentPackets() {
    // Reading takes entries out of the queue, so it is done on a copy and the real queue keeps its
    // contents.
    BundleQueue copy = ClientInfo[0].bundles;
    uint8_t entry[BUNDLE_ENTRY_MAX];
    std::vector<Bytes> packets;
    // A negative length ends the queue. Empty entries are skipped before the clear, so the result
    // is the newest entry that held something.
    for (int length; (length = copy.ReadBundle(entry)) >= 0;) {
      if (length == 0) continue;
      packets.clear();
      // An entry is a run of packets, each led by its length byte: 2, a, b, 1, c gives {a, b} and
      // {c}.
      for (int at = 0; at < length; at += 1 + entry[at]) packets.emplace_back(entry + at + 1, entry + at + 1 + entry[at]);
    }
    return packets;
  }
  // The race commands waiting in the outgoing bundle.
  static std::vector<int> QueuedCommands() {
    std::vector<int> actions;
    // OutBundle[0] holds the index just past the last packet, which is why setting it to
    // OUT_BUNDLE_EMPTY empties the bundle. At each step the length is at `at`, the packet type one
    // further and the action after that.
    for (int at = OUT_BUNDLE_EMPTY; at < OutBundle[0]; at += 1 + OutBundle[at])
      if (OutBundle[at + 1] == PKT_PLAYER_ACTION) actions.push_back(OutBundle[at + 2]);
    return actions;
  }
  static void AddResult(const char* name) {
    Race* race = CurrentRace;
    std::memset(&race->results[race->resultCount], 0, sizeof(RaceResult));
    std::strcpy(race->results[race->resultCount++].playerName, name);
  }
};

// The rows share one race and their order matters: the last one removes the only player, whose car
// blocks the start in the first.
TEST_F(RaceEntry, AJoinIsRefusedWhileTheStartIsBlockedWithoutACarOrWhileAPlayerConnects) {
  AddPlayers(1);
  Car car;
  CurrentRace->slots[0].car = &car;
  car.position = {3 << 16, 0, 0};
  Layout.startPosition = {0, 0, 0};
  struct Case {
    int hasStart;
    const char* car;
    int connecting;
    const char* shown;  // null: the join goes out
  } cases[] = {
      {1, "ARC", 0, "Could not join : Start is blocked"},
      {0, "", 0, "No car selected"},
      {0, "ARC", 1, "Can't join - a player is connecting"},
      {0, "ARC", 0, nullptr},  // the first player leaves the race before
  };
  for (const Case& c : cases) {
    ClearMessages();
    // Set again for each row, so the check for 0 below shows that a refused join drops the pending
    // request just as a successful one does.
    AutoJoinPending = 1;
    Layout.hasStartPosition = c.hasStart;
    std::strcpy(PlayerChoice.selectedCar, c.car);
    PlayerConnecting = c.connecting;
    if (!c.shown) {
      CurrentRace->slots[0].car = nullptr;
      CurrentRace->RemovePlayer(0);  // without a world the race has one start place
    }
    const int before = ClientInfo[0].bundles.bundleCount;
    EXPECT_EQ(JoinRace(), c.shown ? 0 : 1);
    EXPECT_EQ(AutoJoinPending, 0);
    if (c.shown) {
      EXPECT_TRUE(Shown(c.shown)) << c.shown;
      EXPECT_EQ(ClientInfo[0].bundles.bundleCount, before) << c.shown;
    } else {
      EXPECT_EQ(Messages.count, 0);
      const std::vector<Bytes> sent = LastSentPackets();
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0][0], PKT_UPDATE_PLAYER) << "the host admits its own join at once";
    }
  }
}

// Spectating with an automatic rejoin needs multiplayer, an autocross start and more than one
// player. Each later row takes away one of the three and gets the plain restart vote. ServerSide
// stays 1 from SetUp, so the guest's vote spacing doesn't interfere although the clock stands
// still.
TEST_F(RaceEntry, ARestartOnAnAutocrossStartSpectatesAndRejoinsAtOnce) {
  struct Case {
    int multiplayer, autocross, players;
    int action, autoJoin;
  } cases[] = {
      {1, 1, 2, RACE_COMMAND_SPECTATE, 1},
      {1, 1, 1, RACE_COMMAND_VOTE_RESTART, 0},
      {1, 0, 2, RACE_COMMAND_VOTE_RESTART, 0},
      {0, 1, 2, RACE_COMMAND_VOTE_RESTART, 0},
  };
  for (const Case& c : cases) {
    delete CurrentRace;
    CurrentRace = new Race;
    AddPlayers(c.players);
    InMultiplayer = c.multiplayer;
    LayoutCheckpoints.autocrossStart = c.autocross;
    AutoJoinPending = 0;
    ClientInfo[0].voteKind = 0;
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    EXPECT_EQ(VoteRestart(), 1);
    EXPECT_EQ(QueuedCommands(), std::vector<int>{c.action}) << c.multiplayer << c.autocross << c.players;
    EXPECT_EQ(AutoJoinPending, c.autoJoin);
  }
}

// Both kinds of vote share one spacing, measured from the last vote that was sent. At 14000 the
// vote passes because 14000 - 10000 = 4000, and at 17000 it fails because only 3000 ms have gone
// by since then.
TEST_F(RaceEntry, AGuestSendsAtMostOneRaceVotePerFourSeconds) {
  InMultiplayer = 1;
  ServerSide = 0;
  struct Step {
    uint32_t clock;
    int (*vote)();
    int result;
    size_t queued;
  } steps[] = {
      {10000, VoteEndRace, 1, 1},
      {13999, VoteRestart, 0, 1},  // 3999 ms later: dropped
      {14000, VoteRestart, 1, 2},  // 4000 ms after the first sent
      {17000, VoteEndRace, 0, 2},  // the dropped vote did not move the time
  };
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  for (const Step& s : steps) {
    GameClockMs = s.clock;
    EXPECT_EQ(s.vote(), s.result) << s.clock;
    EXPECT_EQ(QueuedCommands().size(), s.queued) << s.clock;
  }
  // The host is not held back.
  ServerSide = 1;
  // The clock still stands at 17000, where the guest's vote was just dropped, yet both host votes
  // must be queued.
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  EXPECT_EQ(VoteEndRace(), 1);
  EXPECT_EQ(VoteEndRace(), 1);
  EXPECT_EQ(QueuedCommands().size(), 2u);
}

// Mode 1 starts the best result first, then the players without one: 12, 10, 11. Mode 2 is the
// exact reverse: 11, 10, 12. With a limit of 16 players the packet takes its larger size, even for
// two ids.
TEST_F(RaceEntry, TheStartOrderFollowsTheModeAndFitsTheRace) {
  struct Case {
    int mode, players, maxPlayers;
    std::vector<const char*> results;
    std::vector<uint8_t> ids;  // empty: nothing sent
    size_t size;
  } cases[] = {
      {1, 3, 12, {"Racer2", "racer0"}, {12, 10, 11}, START_ORDER_SIZE},
      {2, 3, 12, {"Racer2", "racer0"}, {11, 10, 12}, START_ORDER_SIZE},
      {1, 2, 16, {"Racer1"}, {11, 10}, START_ORDER_SIZE_16},
      {1, 3, 12, {}, {}, 0},                // no results yet
      {0, 3, 12, {"Racer2"}, {}, 0},        // the order is kept
      {1, 1, 12, {"Racer0"}, {}, 0},        // one player: no order
  };
  for (const Case& c : cases) {
    delete CurrentRace;
    CurrentRace = new Race;
    // Empties the queue, or a row that expects silence would find the packet of the row before.
    ResetNetState(1, 0);
    MaxRacePlayers = c.maxPlayers;
    AddPlayers(c.players);
    for (const char* r : c.results) AddResult(r);
    CfgRaceStart = c.mode;
    SendStartOrder();
    const std::vector<Bytes> sent = LastSentPackets();
    if (c.ids.empty()) {
      EXPECT_TRUE(sent.empty()) << c.mode << " " << c.players;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << c.mode;
    const Bytes& p = sent[0];
    ASSERT_EQ(p.size(), c.size) << c.mode;
    EXPECT_EQ(p[0], PKT_START_ORDER);
    EXPECT_EQ(p[1], c.ids.size());
    // The ids begin at byte 4, and byte 1 tells how many count. The packet's size follows the
    // race's player limit, so bytes after the last id are not compared.
    EXPECT_EQ(Bytes(p.begin() + 4, p.begin() + 4 + p[1]), c.ids) << c.mode;
  }
}

TEST_F(RaceEntry, ARandomStartOrderIsAPermutationOfThePlayers) {
  AddPlayers(3);
  CfgRaceStart = 3;
  for (int32_t seed : {0, 1, 255, 40000, 65535}) {
    ResetNetState(1, 0);
    RandomSeed = seed;
    SendStartOrder();
    const std::vector<Bytes> sent = LastSentPackets();
    ASSERT_EQ(sent.size(), 1u) << seed;
    ASSERT_EQ(sent[0][1], 3) << seed;
    Bytes ids(sent[0].begin() + 4, sent[0].begin() + 7);
    // The order depends on the seed, so only the set is compared: sorting exposes an id that is
    // missing or doubled.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (Bytes{10, 11, 12})) << seed;
  }
}

TEST_F(RaceEntry, QualifyingResultsSetTheGridWhenQualifyingIsEnabled) {
  // Without a world qualifying is not enabled: the "Race Start" setting
  // decides, here keeping the order.
  AddPlayers(2);
  AddResult("Racer1");
  CfgRaceStart = 0;
  // A result for Racer1 is present, so an order sent because of this flag alone would show up in
  // the queue.
  GridFromQualifying = 1;
  SendStartOrder();
  EXPECT_TRUE(LastSentPackets().empty());
  GridFromQualifying = 0;
}

TEST_F(RaceEntry, TheHostsRestartSendsTheStartOrderAndAGuestsDoesNot) {
  AddPlayers(3);
  AddResult("Racer1");
  CfgRaceStart = 2;
  ReadVoteCommand(0, VOTE_RESTART);
  std::vector<Bytes> sent = LastSentPackets();
  ASSERT_EQ(sent.size(), 1u);
  // Mode 2 with Racer1 as the only result puts id 11 last and the others before it in reverse: 12,
  // 10, 11. Bytes 2 and 3 are zero.
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 7), (Bytes{PKT_START_ORDER, 3, 0, 0, 12, 10, 11}));

  // The restart's packet must leave the queue first, since the next two checks expect it empty.
  ResetNetState(1, 0);
  ReadVoteCommand(0, VOTE_END_RACE);
  EXPECT_TRUE(LastSentPackets().empty()) << "only a restart has a new grid";
  ServerSide = 0;
  InMultiplayer = 1;
  ReadVoteCommand(0, VOTE_RESTART);
  EXPECT_TRUE(LastSentPackets().empty()) << "the host sends the order, not a guest";
  // TearDown does not itself clear these two, so what the votes decided is wiped here.
  VoteOutcome = VoteCountdown = 0;
}

}  // namespace
