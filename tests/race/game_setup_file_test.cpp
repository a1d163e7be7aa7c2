// The last race set-up: written and read back against the sample track, and
// every damaged or foreign file refused with its message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ui/message_dialog.h"
#include "app/startup.h"
#include "race/game_setup_file.h"
#include "race/race.h"
#include "support/temp_folder.h"
#include "world/world.h"

namespace {

// Writes a small race set-up to a file in a temporary folder, changes single bytes of it and
// checks what loading makes of them. The fixture first fills the folder with sample data and loads
// a world, because a set-up is accepted only against the loaded track. The layout is tested by
// fixed offsets, a header of 56 bytes and then 292 for each player, so a change of the format has
// to be followed here. The path is relative, with the temporary folder as the working directory.
constexpr const char* PATH = "data/misc/cfg.rac";

class GameSetupFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    ASSERT_EQ(world.Open("HV1", nullptr, "HV", 0, 0, 1, 0, 0), 1);
    // The work is done in the condition, one load step at a time, until a step returns 1 or the
    // load fails. The limit keeps a load that never ends from hanging the test.
    for (int i = 0; i < 100000 && world.LoadStep() != 1 && !world.loadFailed; ++i) {
    }
    ASSERT_EQ(world.phase, 0);
    std::strcpy(PlayerChoice.playerName, "Current Name");
    // Empties the last message, so a check cannot be met by one left from an earlier test.
    ShowMessage(nullptr, "");
  }
  // A race of two players: the local human and an AI driver.
  static void FillRace(Race* race) {
    race->qualifyMinutes = 5;
    race->laps = 7;
    race->aiSkill = 3;
    race->wind = 2;
    std::strcpy(race->trackName, "HV1");
    race->config = 1;
    race->weather = 0;
    PlayerInfo human{};
    std::strcpy(human.name, "Old Name");
    human.kind = PK_LOCAL;
    human.id = 1;
    PlayerSlot* a = race->AddPlayer(human);
    std::strcpy(a->carChoice.carCode, "ARC");
    PlayerInfo ai{};
    std::strcpy(ai.name, "AI 1");
    ai.kind = PK_AI_LOCAL;
    ai.id = 2;
    PlayerSlot* b = race->AddPlayer(ai);
    std::strcpy(b->carChoice.carCode, "BOLT");
    // An index into the slots: 1 is the AI driver, so the test can tell a restored choice from the
    // default slot 0.
    race->selectedPlayer = 1;
  }
  std::string Saved() {
    Race race;
    FillRace(&race);
    // An EXPECT, since the ASSERT macros return without a value and do not compile in a method
    // that returns a string.
    EXPECT_EQ(SaveGameSetup(&race, PATH, nullptr), 1);
    return folder.ReadFile(PATH);
  }
  // Declared before the world, so it is made first and destroyed last: the folder is still there
  // while the world is taken down.
  TempFolder folder;
  World world;
};

TEST_F(GameSetupFile, WhatIsWrittenComesBackWithTheCurrentLocalPlayer) {
  std::string bytes = Saved();
  ASSERT_EQ(bytes.size(), 56u + 2 * 292);
  // The lengths are given because the bytes contain a zero, at which a plain literal would end.
  EXPECT_EQ(bytes.substr(0, 8), std::string("ZOVGSC\0\xF7", 8));
  EXPECT_EQ(bytes[12], 7);
  EXPECT_EQ(bytes.substr(16, 4), std::string("HV1\0", 4));
  EXPECT_EQ(bytes[51], 2);
  EXPECT_EQ(bytes[55], 2);
  Race race;
  ASSERT_EQ(LoadGameSetup(&race, PATH, nullptr), 1);
  EXPECT_EQ(race.qualifyMinutes, 5);
  EXPECT_EQ(race.laps, 7);
  EXPECT_EQ(race.aiSkill, 3);
  EXPECT_EQ(race.wind, 2);
  EXPECT_EQ(race.playerCount, 2);
  EXPECT_EQ(race.selectedPlayer, 1);
  EXPECT_STREQ(race.slots[0].info.name, "Current Name");  // not the file's
  EXPECT_STREQ(race.slots[0].carChoice.carCode, "ARC");   // the car is kept
  EXPECT_STREQ(race.slots[1].info.name, "AI 1");
  EXPECT_STREQ(race.slots[1].carChoice.carCode, "BOLT");
}

TEST_F(GameSetupFile, TheTrackNameIsComparedWithoutCase) {
  std::string bytes = Saved();
  bytes.replace(16, 3, "hv1");
  folder.WriteFile(PATH, bytes);
  Race race;
  EXPECT_EQ(LoadGameSetup(&race, PATH, nullptr), 1);
}

TEST_F(GameSetupFile, DamagedOrForeignFilesAreRefusedWithTheirMessage) {
  struct Case {
    int offset;
    std::string bytes;
    bool truncate;
    const char* message;
  } cases[] = {
      {16, std::string("XX9\0", 4), false, "Track name doesn't match"},           // no track of the table
      {16, std::string("Greenmoor\0", 10), false, "Track name doesn't match"},    // not the loaded one
      {48, std::string(1, '\0'), false, "Config out of bounds"},
      {48, std::string(1, '\2'), false, "Config out of bounds"},
      {49, std::string(1, '\2'), false, "Corrupted file"},
      {50, std::string(1, '\2'), false, "Lighting out of bounds"},  // the track has two light schemes
      {51, std::string(1, '\21'), false, "Corrupted file"},  // 17 players: more than the race holds
      {51, std::string(1, '\2'), true, "Corrupted file"},    // the file ends inside the records
  };
  for (const Case& c : cases) {
    std::string bytes = Saved();
    // Replaces as many bytes as it puts in, so the file keeps its length and only the field under
    // test is wrong.
    bytes.replace(static_cast<size_t>(c.offset), c.bytes.size(), c.bytes);
    // Leaves 448 of 640 bytes: the header, the first record whole and 100 bytes of the second. The
    // player count must still stay 0, so the readable first player may not be added either.
    if (c.truncate) bytes.resize(56 + 292 + 100);
    folder.WriteFile(PATH, bytes);
    // The race holds a set-up of its own, which a refused file leaves as
    // it was.
    Race race;
    // These four differ from the saved 5, 7, 3 and 2, so a value taken over from a refused file
    // would show.
    race.qualifyMinutes = 1;
    race.laps = 9;
    race.aiSkill = 0;
    race.wind = 1;
    std::strcpy(race.trackName, "HV1");
    race.config = 1;
    ShowMessage(nullptr, "");
    EXPECT_EQ(LoadGameSetup(&race, PATH, nullptr), 0) << c.message;
    EXPECT_STREQ(LastDialogMessage(), c.message);
    EXPECT_EQ(race.playerCount, 0) << c.message << ": the players stay as they were";
    EXPECT_EQ(race.qualifyMinutes, 1) << c.message;
    EXPECT_EQ(race.laps, 9) << c.message;
    EXPECT_EQ(race.aiSkill, 0) << c.message;
    EXPECT_EQ(race.wind, 1) << c.message;
    EXPECT_STREQ(race.trackName, "HV1") << c.message;
    EXPECT_EQ(race.config, 1) << c.message;
    EXPECT_EQ(race.weather, 0) << c.message;
  }
}

TEST_F(GameSetupFile, WithoutAWorldNothingIsRead) {
  // A valid file has to exist, so that the refusal comes from the missing world and not from a
  // missing file.
  Saved();
  // Destroyed and built again in the same storage, because the fixture will run the member's
  // destructor once more and needs a live object there.
  world.~World();
  new (&world) World;
  ASSERT_EQ(CurrentWorld, nullptr);
  Race race;
  EXPECT_EQ(LoadGameSetup(&race, PATH, nullptr), 0);
  EXPECT_STREQ(LastDialogMessage(), "race load : NO MAP");
}

}  // namespace
