#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/message_list.h"
#include "race/credits.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_results.h"
#include "world/world.h"

namespace {

struct AnnounceTest : ::testing::Test {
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
    std::strcpy(race.trackName, "hv1");
    race.config = 1;
    ClearMessages();
  }
  void TearDown() override {
    CurrentRace = savedRace;
    CurrentWorld = savedWorld;
    delete world;
    GameState = savedState;
    MprPlayback = savedPlayback;
    Credits = savedCredits;
    MaxRacePlayers = savedMax;
    ClearMessages();
  }
  void Add(const char* name, uint8_t kind) {
    PlayerSlot& s = race.slots[race.playerCount++];
    std::strcpy(s.info.name, name);
    s.info.kind = kind;
  }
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
  AnnounceNewResults();  // nothing new
  EXPECT_EQ(Messages.count, 3);
}

TEST_F(AnnounceTest, ALeftPlayerIsAnUnknownFinisher) {
  Add("Ann", PK_LOCAL);
  Add("Bob", PK_REMOTE);
  race.InsertFinisher(1, 9000);
  race.RemovePlayer(1);
  AnnounceNewResults();
  EXPECT_EQ(Line(0), "Unknown finisher");
  EXPECT_EQ(Credits, 0);
}

TEST_F(AnnounceTest, CreditsOnlyInALiveRaceOnAKnownTrack) {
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
  world->layoutObjectCount = 1;
  EXPECT_EQ(AwardFinishCredits(0), 1);  // two humans: 3 - 2
}

TEST_F(AnnounceTest, TheCreditMessageShowsTheCappedTotal) {
  Add("Me", PK_LOCAL);
  Add("Bot", PK_AI_LOCAL);
  race.laps = 5;
  Credits = MAX_CREDITS;
  ShowFinishMessage(&race.slots[0], 0);
  EXPECT_EQ(Line(1), "1 credit awarded - total now 1000000");
  EXPECT_EQ(Credits, MAX_CREDITS);
}

}  // namespace
