/*
 * Takes the player slots of a Race through adding, updating, removing and looking up players, then
 * through the start reset, the checksums, the AI step and name matching. Players in use fill the
 * slots from 0 without gaps, so a removal shifts the later ones and an index or slot pointer taken
 * before it may name someone else. The outcome also hangs on globals such as OwnConnection,
 * InMultiplayer and MaxRacePlayers, which the tests set first and put back afterwards.
 * ComputeRaceCheck and StepAiDrivers find their race through CurrentRace, so it must point to the
 * test's race during the call and be restored before that race goes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/crc32.h"
#include "ui/message_list.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "race/race.h"
#include "race_players_fixture.h"
#include "vehicle/car.h"
#include "world/ai_driver.h"

namespace {

// OwnConnection 0 makes players of connection 0 the own ones and those of other connections
// foreign. The message list is emptied before and after, so a test can count its messages from
// zero.
struct PlayersTest : ::testing::Test {
  int savedOwn = OwnConnection, savedMulti = InMultiplayer, savedMax = MaxRacePlayers;
  void SetUp() override {
    OwnConnection = 0;
    InMultiplayer = 0;
    MaxRacePlayers = 12;
    BuildCrcTable();
    ClearMessages();
  }
  void TearDown() override {
    OwnConnection = savedOwn;
    InMultiplayer = savedMulti;
    MaxRacePlayers = savedMax;
    ClearMessages();
  }
};

// A record arrives with the kind it has on its sender's side. For connection 2 the local kinds
// become the remote ones, while connection 0 keeps its own. Selection follows the newest own
// player, AI included: it stays at 0 while slots 1 and 2 fill, then goes to 3.
TEST_F(PlayersTest, AddConvertsForeignKindsAndSelectsOwnPlayers) {
  Race race;
  race.AddPlayer(Info("Me", 0, PK_LOCAL, 1));
  race.AddPlayer(Info("Far", 2, PK_LOCAL, 2));
  race.AddPlayer(Info("Bot", 2, PK_AI_LOCAL, 3));
  EXPECT_EQ(race.playerCount, 3);
  EXPECT_EQ(race.selectedPlayer, 0);
  EXPECT_EQ(race.slots[1].info.kind, PK_REMOTE);
  EXPECT_EQ(race.slots[2].info.kind, PK_AI_REMOTE);
  race.AddPlayer(Info("Me2", 0, PK_AI_LOCAL, 4));
  EXPECT_EQ(race.selectedPlayer, 3);
  EXPECT_EQ(race.slots[3].info.kind, PK_AI_LOCAL);
}

// The limit of three counts per connection and includes AI players, so connections 0 and 5 reach
// six players together. Only a refusal of the own connection shows a message.
TEST_F(PlayersTest, AFourthPlayerOfOneConnectionIsRefusedInAMultiplayerGame) {
  InMultiplayer = 1;
  Race race;
  for (int i = 0; i < 3; ++i) ASSERT_NE(race.AddPlayer(Info("Own", 0, PK_AI_LOCAL, 0)), nullptr);
  EXPECT_EQ(race.AddPlayer(Info("Own", 0, PK_AI_LOCAL, 0)), nullptr);
  ASSERT_EQ(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "Maximum 3 local players");
  for (int i = 0; i < 3; ++i) race.AddPlayer(Info("Far", 5, PK_AI_LOCAL, 0));
  EXPECT_EQ(race.AddPlayer(Info("Far", 5, PK_AI_LOCAL, 0)), nullptr);
  EXPECT_EQ(Messages.count, 1);  // silent for another connection
  EXPECT_EQ(race.playerCount, 6);
}

// AddPlayer fills the slots beyond the fixture's MaxRacePlayers of 12; the size of the slot array
// is what stops it. InMultiplayer is 0, so the limit of three per connection does not apply
// either.
TEST_F(PlayersTest, AllSixteenSlotsUsedRefusesMore) {
  Race race;
  for (int i = 0; i < RACE_MAX_PLAYERS; ++i) ASSERT_NE(race.AddPlayer(Info("P", 0, PK_AI_LOCAL, 0)), nullptr);
  EXPECT_EQ(race.AddPlayer(Info("P", 0, PK_AI_LOCAL, 0)), nullptr);
  EXPECT_EQ(race.playerCount, RACE_MAX_PLAYERS);
}

// UpdatePlayer looks for the id first and overwrites that slot in place. An unknown id is added
// unless its connection already has a human, or an AI of the same name in any letter case.
TEST_F(PlayersTest, UpdateOverwritesAKnownIdAndIgnoresDuplicates) {
  Race race;
  race.AddPlayer(Info("Ann", 1, PK_LOCAL, 7));
  race.AddPlayer(Info("Bot", 1, PK_AI_LOCAL, 8));
  // A new Race starts with the timer at 4000, so it is zeroed to show which update sets it again.
  race.selectTimer = 0;
  PlayerInfo renamed = Info("Anne", 1, PK_LOCAL, 7);
  race.UpdatePlayer(renamed);
  EXPECT_EQ(race.playerCount, 2);
  EXPECT_STREQ(race.slots[0].info.name, "Anne");
  EXPECT_EQ(race.slots[0].info.kind, PK_REMOTE);
  race.UpdatePlayer(Info("Other", 1, PK_LOCAL, 9));  // second human of the connection
  race.UpdatePlayer(Info("BOT", 1, PK_AI_LOCAL, 10)); // same AI name
  EXPECT_EQ(race.playerCount, 2);
  EXPECT_EQ(race.selectTimer, 0);
  race.UpdatePlayer(Info("Bot2", 1, PK_AI_LOCAL, 11));
  EXPECT_EQ(race.playerCount, 3);
  EXPECT_EQ(race.selectTimer, 4000);
  // The limit now equals playerCount. Late is the first player of connection 4, so nothing but the
  // limit can refuse it.
  MaxRacePlayers = 3;
  race.UpdatePlayer(Info("Late", 4, PK_LOCAL, 12));
  EXPECT_EQ(race.playerCount, 3);
}

// The selection must stay with the player, not with the index: C is selected at 2 and is found at
// 1 once A has gone. Indexes outside the players in use change nothing.
TEST_F(PlayersTest, RemoveKeepsTheSelectionAndRepointsMovedCars) {
  Race race;
  for (const char* n : {"A", "B", "C", "D"}) race.AddPlayer(Info(n, 0, PK_LOCAL, 0));
  Car* car = new Car();
  race.slots[3].car = car;
  race.selectedPlayer = 2;
  race.RemovePlayer(0);  // before the selected one
  EXPECT_EQ(race.selectedPlayer, 1);
  EXPECT_STREQ(race.slots[1].info.name, "C");
  EXPECT_EQ(race.slots[2].car, car);
  // The car points into its slot's colours, so a move from slot 3 to slot 2 must update that
  // pointer or it would refer to the slot left behind.
  EXPECT_EQ(car->colours, &race.slots[2].carChoice.colours);
  // The vacated slot must drop the pointer, or two slots would hold the same car.
  EXPECT_EQ(race.slots[3].car, nullptr);
  race.RemovePlayer(7);  // past the end
  race.RemovePlayer(-1);
  EXPECT_EQ(race.playerCount, 3);
  race.selectedPlayer = 2;
  race.RemovePlayer(2);  // the last, selected: the new last is selected
  EXPECT_EQ(race.selectedPlayer, 1);
  race.RemovePlayer(0);
  race.RemovePlayer(0);
  EXPECT_EQ(race.playerCount, 0);
  EXPECT_EQ(race.selectedPlayer, 0);
}

TEST_F(PlayersTest, HotLapCheckIsArmedOnlyForOneLocalHumanOutsideMultiplayer) {
  struct Case {
    const char* what;
    int players;
    int multiplayer;
    int hotLapMode;
    int armed;
  };
  const Case cases[] = {{"one local", 1, 0, 1, 1},
                        {"two players", 2, 0, 1, 0},
                        {"multiplayer", 1, 1, 1, 0},
                        {"not hot-lap mode", 1, 0, 0, 0}};
  for (const Case& c : cases) {
    InMultiplayer = c.multiplayer;
    Race race;
    race.hotLapMode = static_cast<uint8_t>(c.hotLapMode);
    for (int i = 0; i < c.players; ++i) race.AddPlayer(Info("P", 0, PK_LOCAL, 0));
    // The count is set by hand so that the two resets can be told apart: argument 1 keeps it, 0
    // clears it.
    race.resultCount = 1;
    race.ResetForStart(1);
    EXPECT_EQ(race.hotLapCheck, c.armed) << c.what;
    EXPECT_EQ(race.hotLapNext, c.armed ? HOT_LAP_VALID : HOT_LAP_UNCHECKED) << c.what;
    EXPECT_EQ(race.resultCount, 1) << c.what;
    race.ResetForStart(0);
    EXPECT_EQ(race.resultCount, 0) << c.what;
  }
}

// ResetLocalIndex ends on the last player here, slot 2, while FindLocalPlayerIndex returns the
// first, slot 0. Without players the selection becomes -1, unlike the 0 that RemovePlayer leaves
// in an emptied race.
TEST_F(PlayersTest, LocalIndexAndLookups) {
  Race race;
  race.AddPlayer(Info("A", 0, PK_LOCAL, 5));
  race.AddPlayer(Info("B", 0, PK_AI_LOCAL, 6));
  race.AddPlayer(Info("C", 0, PK_LOCAL, 7));
  race.ResetLocalIndex();
  EXPECT_EQ(race.selectedPlayer, 2);
  EXPECT_EQ(race.selectTimer, 0);
  EXPECT_EQ(race.FindLocalPlayerIndex(), 0);
  EXPECT_EQ(race.FindPlayerIndexById(6), 1);
  EXPECT_EQ(race.FindPlayerById(9), nullptr);
  EXPECT_EQ(race.FindPlayerByName("c"), &race.slots[2]);
  EXPECT_TRUE(race.HasOwnConnectionPlayer());
  Race none;
  none.ResetLocalIndex();
  EXPECT_EQ(none.selectedPlayer, -1);
  EXPECT_FALSE(none.HasLocalPlayer());
}

TEST_F(PlayersTest, RaceCheckFollowsClockAndCarPositions) {
  Race race;
  race.AddPlayer(Info("A", 0, PK_LOCAL, 1));
  race.AddPlayer(Info("B", 0, PK_AI_LOCAL, 2));
  Car car;
  race.slots[1].car = &car;
  Race* saved = CurrentRace;
  CurrentRace = &race;
  race.raceClock = 100;
  uint32_t first = ComputeRaceCheck();
  car.position.x += 1;
  uint32_t moved = ComputeRaceCheck();
  race.raceClock = 101;
  uint32_t later = ComputeRaceCheck();
  // This leaves the clock alone in the sum, and it also takes back the stack car before the race
  // deletes the cars of its slots.
  race.slots[1].car = nullptr;
  EXPECT_EQ(ComputeRaceCheck(), 100u + 1u);  // no cars: only the clock
  CurrentRace = saved;
  EXPECT_NE(first, moved);
  EXPECT_NE(moved, later);
}

// Each variant starts from a fresh copy of the first slot, so a changed check can come only from
// the one field altered.
TEST_F(PlayersTest, SlotCheckCoversIdentityAndCarChoice) {
  PlayerSlot a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.info = Info("Ann", 1, PK_LOCAL, 3);
  std::strcpy(a.carChoice.carCode, "XRT");
  uint32_t base = a.ComputeCheck(11);
  EXPECT_EQ(a.ComputeCheck(11), base);
  EXPECT_NE(a.ComputeCheck(12), base);
  PlayerSlot b = a;
  b.carChoice.setup.finalDrive = 1;
  EXPECT_NE(b.ComputeCheck(11), base);
  b = a;
  b.info.startIndex = 4;
  EXPECT_NE(b.ComputeCheck(11), base);
  b = a;
  // AddPlayer turns PK_LOCAL into PK_REMOTE for a foreign player, so a check that included the
  // kind would differ between machines for the same player.
  b.info.kind = PK_REMOTE;  // the kind is not part of the check
  EXPECT_EQ(b.ComputeCheck(11), base);
}

}  // namespace

namespace {

// Slot 0 counts as a player but has neither driver nor car, and stepping must pass over it.
// Freeing clears the driver and car pointers yet leaves playerCount at 2.
TEST(AiDrivers, SlotsStepAndFreeTheirDrivers) {
  Race race;
  race.playerCount = 2;
  race.slots[1].ai = new AiDriver();
  race.slots[1].car = new Car();
  race.slots[1].ai->car = race.slots[1].car;
  race.slots[1].car->controls.item[CC_RESET] = 1;
  Race* saved = CurrentRace;
  CurrentRace = &race;
  StepAiDrivers();
  StepAiDrivers();
  CurrentRace = saved;
  EXPECT_EQ(race.slots[1].car->controls.item[CC_RESET], 0) << "each step begins by clearing the reset request";
  EXPECT_EQ(race.FreePlayerSlots(), 2);
  EXPECT_EQ(race.slots[1].ai, nullptr);
  EXPECT_EQ(race.slots[1].car, nullptr);
  EXPECT_EQ(race.playerCount, 2);
}

}  // namespace

namespace {

// The second argument is the connection that asks, and its own players are left out of the search.
// The whole name must match once codes such as ^1 are dropped, so Anna does not collide with Ann.
TEST(PlayerNames, NameInUseIgnoresColourCodesCaseAndOwnConnection) {
  Race race;
  PlayerSlot& s = race.slots[race.playerCount++];
  std::strcpy(s.info.name, "^1Ann");
  s.info.connection = 2;
  EXPECT_TRUE(race.IsNameInUse("ann", 1));
  EXPECT_TRUE(race.IsNameInUse("^3ANN", 0));
  EXPECT_FALSE(race.IsNameInUse("Ann", 2));  // the same connection
  EXPECT_FALSE(race.IsNameInUse("Anna", 1));
}

TEST(PlayerNames, PlayerOfConnectionMatchesTheConnectionName) {
  int savedCount = ConnectionCount;
  char savedName[32];
  // This test has no fixture, so it saves the shared entry itself, all 32 bytes of it.
  std::memcpy(savedName, ClientInfo[1].nameAndPlate, 32);
  ConnectionCount = 2;
  std::memset(ClientInfo[1].nameAndPlate, 0, 32);
  std::strcpy(ClientInfo[1].nameAndPlate, "Bob");
  Race race;
  for (const char* n : {"Bot", "BOB"}) {
    PlayerSlot& s = race.slots[race.playerCount++];
    std::strcpy(s.info.name, n);
    s.info.connection = 1;
  }
  // Both players belong to connection 1, but Bot comes first and does not match Bob. BOB does when
  // case is ignored, so slot 1 is returned.
  EXPECT_EQ(race.FindPlayerOfConnection(1), &race.slots[1]);
  EXPECT_EQ(race.FindPlayerOfConnection(2), nullptr);  // not a connection in use
  EXPECT_EQ(race.FindPlayerOfConnection(-1), nullptr);
  ConnectionCount = savedCount;
  std::memcpy(ClientInfo[1].nameAndPlate, savedName, 32);
}

}  // namespace
