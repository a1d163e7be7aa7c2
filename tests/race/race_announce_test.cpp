/*
 * Checks what happens when cars finish: the messages shown, the credits earned by the local
 * player, the status text on the car and the report sent to the master. Tests add players to
 * slots, enter results with InsertFinisher and let AnnounceNewResults work through those not yet
 * announced; some call the award or message step directly. The code under test reaches the race
 * and world through globals, so the fixtures point these at their own objects and restore them
 * afterwards. MasterReportTest builds on AnnounceTest and catches outgoing frames in MasterFrames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/message_list.h"
#include "race/credits.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_results.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master_report.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/world.h"
#include "support/temp_folder.h"

namespace {

struct AnnounceTest : ::testing::Test {
  TempFolder folder;  // the credits counter file is written with each award
  Race race;
  World* world = nullptr;
  Race* savedRace = CurrentRace;
  World* savedWorld = CurrentWorld;
  int32_t savedState = GameState, savedPlayback = MprPlayback, savedCredits = Credits, savedMax = MaxRacePlayers;
  void SetUp() override {
    world = new World();
    CurrentRace = &race;
    CurrentWorld = world;
    GameState = GAME_RACE;
    MprPlayback = 0;
    Credits = 0;
    MaxRacePlayers = 12;
    std::filesystem::create_directories("data/misc");
    // Lower case here and upper case in the tables below. Credits and reports are expected for
    // both, so the track lookup ignores case.
    std::strcpy(race.trackName, "hv1");
    race.config = 1;
    ClearMessages();
  }
  void TearDown() override {
    CurrentRace = savedRace;
    // Restored before the delete, so the global does not point at a destroyed world.
    CurrentWorld = savedWorld;
    delete world;
    GameState = savedState;
    MprPlayback = savedPlayback;
    Credits = savedCredits;
    MaxRacePlayers = savedMax;
    ClearMessages();
  }
  // Players take slots in the order they are added, so the first one is slot 0, the number that
  // InsertFinisher expects.
  void Add(const char* name, uint8_t kind) {
    PlayerSlot& s = race.slots[race.playerCount++];
    std::strcpy(s.info.name, name);
    s.info.kind = kind;
  }
  // Gives an empty text beyond the count, so a missing message fails the comparison instead of
  // matching an old entry.
  std::string Line(int i) const { return i < Messages.count ? Messages.visible[i].text : ""; }
};

TEST_F(AnnounceTest, FinishersAreAnnouncedOnceWithPlacesAndTheLocalPlayerEarnsCredits) {
  race.laps = 3;
  race.aiSkill = 1;
  Add("Ann", PK_REMOTE);
  Add("Me", PK_LOCAL);
  Add("Cy", PK_REMOTE);
  Add("Bot", PK_AI_LOCAL);
  race.InsertFinisher(0, 9000);
  race.InsertFinisher(1, 9500);
  AnnounceNewResults();
  EXPECT_EQ(race.newResults, 0);
  EXPECT_EQ(Line(0), "Ann^8 won the race");
  EXPECT_EQ(Line(1), "Me^8 finished 2nd");
  EXPECT_EQ(Line(2), "4 credits awarded - total now 4");
  EXPECT_EQ(Messages.count, 3);
  EXPECT_EQ(Credits, 4);
  // Cleared first, so the 4 can only come back from the file.
  Credits = 0;
  LoadCredits();
  EXPECT_EQ(Credits, 4) << "the award is kept in the counter file";
  AnnounceNewResults();  // nothing new
  EXPECT_EQ(Messages.count, 3);
}

TEST_F(AnnounceTest, ALeftPlayerIsAnUnknownFinisher) {
  Add("Ann", PK_LOCAL);
  Add("Bob", PK_REMOTE);
  race.InsertFinisher(1, 9000);
  // The player leaves after finishing but before the announcement, so the result is still there
  // while its name is gone.
  race.RemovePlayer(1);
  AnnounceNewResults();
  EXPECT_EQ(Line(0), "Unknown finisher");
  EXPECT_EQ(Credits, 0);
}

TEST_F(AnnounceTest, CreditsOnlyInALiveRaceOnAKnownTrack) {
  // The first case meets all conditions, and each later one breaks a single one of them.
  struct Case {
    const char* what;
    const char* track;
    int32_t state;
    int32_t playback;
    int32_t expected;
  };
  const Case cases[] = {{"live", "HV1", GAME_RACE, 0, 1},
                        {"replay", "HV1", GAME_REPLAY, 0, 0},
                        {"multiplayer replay", "HV1", GAME_RACE, 1, 0},
                        {"unknown track", "Nowhere", GAME_RACE, 0, 0}};
  Add("Me", PK_LOCAL);
  Add("Bot", PK_AI_LOCAL);
  race.laps = 5;
  race.aiSkill = 0;
  for (const Case& c : cases) {
    std::strcpy(race.trackName, c.track);
    GameState = c.state;
    MprPlayback = c.playback;
    // An award is added to the total, so it has to start from 0 for each case.
    Credits = 0;
    EXPECT_EQ(AwardFinishCredits(0), c.expected) << c.what;
    EXPECT_EQ(Credits, c.expected) << c.what;
  }
}

TEST_F(AnnounceTest, LayoutObjectsCountOnlyHumans) {
  Add("Me", PK_LOCAL);
  Add("Ann", PK_REMOTE);
  Add("Bot", PK_AI_LOCAL);
  Add("Bot2", PK_AI_LOCAL);
  race.laps = 5;
  race.aiSkill = 0;
  EXPECT_EQ(AwardFinishCredits(0), 3);
  // Without layout objects the winner of four gets 4 - 1 = 3. With one, the two computer drivers
  // no longer count, which leaves 1.
  world->layoutObjectCount = 1;
  EXPECT_EQ(AwardFinishCredits(0), 1);  // two humans: 3 - 2
}

TEST_F(AnnounceTest, TheCreditMessageShowsTheCappedTotal) {
  Add("Me", PK_LOCAL);
  Add("Bot", PK_AI_LOCAL);
  race.laps = 5;
  // The total is already at its limit, so the message still names the 1 credit won while the sum
  // stays at 1000000.
  Credits = MAX_CREDITS;
  ShowFinishMessage(&race.slots[0], 0);
  EXPECT_EQ(Line(1), "1 credit awarded - total now 1000000");
  EXPECT_EQ(Credits, MAX_CREDITS);
}

TEST_F(AnnounceTest, AFinishedCarShowsItsStatus) {
  struct Case {
    int players;
    // Counted from 0, so place 1 reads 2nd. A driver alone in the race is FINISHED, not WINNER.
    int place;
    const char* status;
  } cases[] = {{1, 0, "FINISHED"}, {3, 0, "WINNER"}, {3, 1, "2nd"}, {3, 2, "3rd"}};
  for (const Case& c : cases) {
    race.FreePlayerSlots();
    // Add writes to the slot numbered playerCount, so this must go back to 0 for the finisher to
    // be in slot 0 again.
    race.playerCount = 0;
    for (int i = 0; i < c.players; ++i) Add("Ann", PK_REMOTE);
    race.slots[0].car = new Car();
    ShowFinishMessage(&race.slots[0], c.place);
    EXPECT_STREQ(race.slots[0].car->finishText, c.status) << c.players << " players, place " << c.place;
  }
}

// Frames the master link was given.
std::vector<std::vector<uint8_t>> MasterFrames;
// Copies the bytes, so the tests can look at a frame after the sender's buffer has been reused.
void KeepMasterFrame(const uint8_t* frame, int length) { MasterFrames.emplace_back(frame, frame + length); }

struct MasterReportTest : AnnounceTest {
  int32_t savedMulti = InMultiplayer, savedServer = ServerSide;
  void SetUp() override {
    // The base goes first because it sets a race configuration of 1, which is replaced below.
    AnnounceTest::SetUp();
    InMultiplayer = ServerSide = 1;
    MasterFrameSender = KeepMasterFrame;
    MasterFrames.clear();
    LayoutCheckpoints.autocrossStart = 0;
    // User ids are looked up by connection, and the tests put their players on connection 2. Four
    // different bytes make the byte order visible in the frame.
    ClientMasterUserIds[2] = 0x01020304;
    race.laps = 4;
    race.config = 2;
    race.reversed = 1;
  }
  void TearDown() override {
    MasterFrameSender = nullptr;
    ClientMasterUserIds[2] = 0;
    LayoutCheckpoints.autocrossStart = 0;
    InMultiplayer = savedMulti;
    ServerSide = savedServer;
    AnnounceTest::TearDown();
  }
  void AddFrom(const char* name, uint8_t kind, int connection, const char* car) {
    Add(name, kind);
    // Add has already raised playerCount, so the new player is one below it.
    race.slots[race.playerCount - 1].info.connection = static_cast<uint8_t>(connection);
    std::strcpy(race.slots[race.playerCount - 1].carChoice.carCode, car);
  }
};

TEST_F(MasterReportTest, AnAnnouncedFinishGoesToTheMasterForThePlayersConnection) {
  AddFrom("Ann", PK_AI_REMOTE, 2, "BOLT");
  AddFrom("Bob", PK_REMOTE, 2, "ARC");
  // 372304 hundredths in all. Slot 1 finishes first, so the frames follow the finishing order and
  // not the slot order.
  race.InsertFinisher(1, 1 * 360000 + 2 * 6000 + 3 * 100 + 4);  // 1:02:03.04
  race.InsertFinisher(0, 400000);
  AnnounceNewResults();
  ASSERT_EQ(MasterFrames.size(), 2u);
  // The first byte counts the bytes after it: 5 more of header and 16 of payload make 21. The user
  // id is little-endian, and the place counts from 1.
  const std::vector<uint8_t> bob = {21,  'Z', 'V', 'P', 0, MR_RESULT, 4, 3, 2, 1,  // user id
                                    0,   1,   1,   0,   1, 2,         4,            // track .. laps
                                    1,   2,   3,   4,   0};
  EXPECT_EQ(MasterFrames[0], bob);
  // Ann shares connection 2 with Bob, so the kind of the player, not just the connection, decides
  // whether an id is sent.
  EXPECT_EQ(MasterFrames[1][6], 0) << "a computer driver has no user id";
  EXPECT_EQ(MasterFrames[1][13], 1) << "car BOLT";
  EXPECT_EQ(MasterFrames[1][14], 2) << "second place";
}

TEST_F(MasterReportTest, OnlyBuiltInCarsOnReportedTracksOfAListedHostOutsideAutocross) {
  struct Case {
    const char* what;
    const char* track;
    int config;
    const char* car;
    // When 0 the sender is left null, and a finish must then pass without a frame.
    int listedHost;
    int autocross;
    size_t frames;
  } cases[] = {
      {"reported track", "HV1", 1, "ARC", 1, 0, 1},
      {"car not built in", "HV1", 1, "XRZ", 1, 0, 0},
      {"track not in the table", "Nowhere", 1, "ARC", 1, 0, 0},
      {"fourth track, configuration 2", "Proving Ground", 2, "ARC", 1, 0, 0},
      {"fourth track, configuration 3", "Proving Ground", 3, "ARC", 1, 0, 1},
      {"no master link", "HV1", 1, "ARC", 0, 0, 0},
      {"autocross layout with a start", "HV1", 1, "ARC", 1, 1, 0},
  };
  for (const Case& c : cases) {
    // The results of the case before must go, or the new finish would not be the only one.
    race.ClearResults();
    race.playerCount = 0;
    AddFrom("Bob", PK_REMOTE, 2, c.car);
    std::strcpy(race.trackName, c.track);
    race.config = c.config;
    MasterFrameSender = c.listedHost ? KeepMasterFrame : nullptr;
    LayoutCheckpoints.autocrossStart = c.autocross;
    MasterFrames.clear();
    race.InsertFinisher(0, 5000);
    AnnounceNewResults();
    EXPECT_EQ(MasterFrames.size(), c.frames) << c.what;
  }
}

TEST_F(MasterReportTest, AnUnknownFinisherIsNotReported) {
  AddFrom("Ann", PK_LOCAL, 0, "ARC");
  AddFrom("Bob", PK_REMOTE, 2, "ARC");
  race.InsertFinisher(1, 9000);
  // With the player removed there is no connection or car left to report, so the announcement
  // sends nothing.
  race.RemovePlayer(1);
  AnnounceNewResults();
  EXPECT_TRUE(MasterFrames.empty());
}

TEST(MasterReportFrames, RaceTimesAndOversizedPayloads) {
  // The bytes are hours, minutes, seconds, hundredths and a zero. 6543 is 65.43 seconds, so 0, 1,
  // 5, 43. Hours stop at 255, as 300 does not fit a byte, and a negative time counts as 0.
  struct Case {
    int32_t hundredths;
    uint8_t bytes[5];
  } cases[] = {{0, {0, 0, 0, 0, 0}},
               {6543, {0, 1, 5, 43, 0}},
               {360000 * 3 + 59 * 6000 + 59 * 100 + 99, {3, 59, 59, 99, 0}},
               {360000 * 300, {255, 0, 0, 0, 0}},
               {-5, {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    uint8_t out[5];
    WriteMasterRaceTime(c.hundredths, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), std::vector<uint8_t>(c.bytes, c.bytes + 5)) << c.hundredths;
  }
  uint8_t payload[251] = {}, frame[260];
  // 250 is the largest payload: with 6 header bytes the frame has 256, and its length byte holds
  // 255. One byte more would need 256 there, so the result is 0.
  EXPECT_EQ(BuildMasterGameFrame(MR_RESULT, payload, 250, frame), 256);
  EXPECT_EQ(frame[0], 255);
  EXPECT_EQ(BuildMasterGameFrame(MR_RESULT, payload, 251, frame), 0);
}

}  // namespace
