// The centred race line: which case wins, and the texts each case makes.
#include "race/race_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "gfx/scene_choices.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/votes.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/world.h"

namespace {

// Checks the text ComposeSessionTexts makes for one car in a one-player race. SetUp points the
// globals CurrentRace and CurrentWorld at fresh objects and picks values under which no case
// applies, so the line starts empty. A test then changes a field of the race, world, car or
// state_, or a global, and composes again through Line() or Second(). Changes add up within a
// test, so the order of its steps matters: a later case often wins over one still set.
class RaceTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    race_ = std::make_unique<Race>();
    race_->laps = 3;
    race_->wind = 0;
    race_->playerCount = 1;
    std::strcpy(race_->slots[0].info.name, "Ann");
    car_ = std::make_unique<Car>();
    race_->slots[0].car = car_.get();
    CurrentRace = race_.get();
    world_ = std::make_unique<World>();
    world_->configs = new TrackConfig[1];
    world_->configCount = 1;
    // The configuration number counts from 1, so 1 selects configs[0], "Green".
    world_->config = 1;
    std::strcpy(world_->configs[0].name, "Green");
    // Past the 4000 ms in which the race description shows; with the lights at 4 (green) no start
    // text competes either.
    world_->lightClockMs = 5000;
    world_->lightState = 4;
    CurrentWorld = world_.get();
    state_.viewedCar = car_.get();
    car_->stepCounter = 1000;
    GameClockMs = 0;
    GamePaused = 0;
    RacePhase = RP_RACE;
    MprPlayback = 0;
    ProgramMode = MODE_NORMAL;
    ViewMode = 2;
    CfgCheckpointText = 1;
    CfgMilesKM = 1;
  }
  // The car belongs to car_, which is declared after race_ and so destroyed before it. The slot
  // lets go of it here, or race_ would be left holding a pointer to a dead car.
  void TearDown() override {
    race_->slots[0].car = nullptr;
    CurrentRace = nullptr;
    CurrentWorld = nullptr;
    RacePhase = RP_NONE;
    GamePaused = 0;
  }

  // Composes afresh on each call, so a test can change one value and ask again. The text is copied
  // into the string before the local buffer goes.
  std::string Line() {
    SessionTexts texts;
    ComposeSessionTexts(state_, &texts);
    return texts.line;
  }
  std::string Second() {
    SessionTexts texts;
    ComposeSessionTexts(state_, &texts);
    return texts.second;
  }

  std::unique_ptr<Race> race_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Car> car_;
  RaceTextState state_;
};

TEST_F(RaceTexts, SessionTypeNameFollowsLapsThenPhase) {
  EXPECT_STREQ(GetSessionTypeName(), "race");
  RacePhase = RP_QUALIFY;
  EXPECT_STREQ(GetSessionTypeName(), "qualifying");
  // The phase is still qualifying here: zero laps wins over it.
  race_->laps = 0;
  EXPECT_STREQ(GetSessionTypeName(), "practice session");
}

TEST_F(RaceTexts, VoteCountdownShowsWholeSecondsLeftAndTheOutcome) {
  state_.voteOutcome = 1;
  const struct {
    int frames;
    const char* text;
  } cases[] = {{299, "Race ENDS : 3"}, {100, "Race ENDS : 2"}, {1, "Race ENDS : 1"}};
  for (const auto& c : cases) {
    state_.voteCountdown = c.frames;
    EXPECT_EQ(Line(), c.text) << c.frames;
  }
  state_.voteCountdown = 150;
  state_.voteOutcome = 2;
  EXPECT_EQ(Line(), "Race RESTARTS : 2");
  state_.voteOutcome = 3;
  EXPECT_EQ(Line(), "Qualifying STARTS : 2");
  // Outcome 2 names the race and 3 qualifying. The verb is RESTARTS when that phase is already
  // running and STARTS when it is not.
  RacePhase = RP_QUALIFY;
  EXPECT_EQ(Line(), "Qualifying RESTARTS : 2");
  state_.voteOutcome = 2;
  EXPECT_EQ(Line(), "Race STARTS : 2");
  // A vote wins over everything, a paused game included.
  GamePaused = 1;
  GameClockMs = 0x400;
  EXPECT_EQ(Line(), "Race STARTS : 2");
  // The outcome stays 2; a countdown of zero alone ends the vote's hold on the line.
  state_.voteCountdown = 0;
  EXPECT_EQ(Line(), "paused");
}

TEST_F(RaceTexts, HaltedReplayAndPauseBlinkWithTheGameClock) {
  GamePaused = 1;
  // Bit 0x400 of the millisecond clock drives the blink: 1024 ms shown, then 1024 ms hidden.
  GameClockMs = 0x400;
  EXPECT_EQ(Line(), "paused");
  GameClockMs = 0x800;  // blink bit clear: the next case shows
  EXPECT_EQ(Line(), "");
  state_.replayHalted = 1;
  // The blink bit is set again and the game is still paused, so the halted replay is seen to win
  // over "paused".
  GameClockMs = 0x400 | 0x800;
  EXPECT_EQ(Line(), "replay OOS error");
}

TEST_F(RaceTexts, LoadingCarErrorsAndMissingCarsComeBeforeTheCar) {
  world_->phase = 3;
  std::strcpy(world_->progressText, "objects");
  EXPECT_EQ(Line(), "objects");
  world_->phase = 0;
  state_.carsLoaded = 0;
  EXPECT_EQ(Line(), "car error");
  state_.carsLoaded = 1;
  state_.viewedCar = nullptr;
  EXPECT_EQ(Line(), "no cars in race");
  ProgramMode = MODE_DEDICATED;  // a dedicated host says nothing
  SessionTexts texts;
  // Returns 1 with an empty line, unlike a hidden HUD, for which the call returns 0.
  EXPECT_EQ(ComposeSessionTexts(state_, &texts), 1);
  EXPECT_STREQ(texts.line, "");
}

TEST_F(RaceTexts, HiddenHudOrAnOptionsPageShowNothing) {
  // Gives the line something to show, so that the later zeros come from the HUD and the options
  // page.
  state_.viewedRetired = 1;
  EXPECT_EQ(Line(), "RETIRED");
  state_.hudVisible = 0;
  SessionTexts texts;
  EXPECT_EQ(ComposeSessionTexts(state_, &texts), 0);
  state_.hudVisible = 1;
  state_.optionsPage = 9;
  EXPECT_EQ(ComposeSessionTexts(state_, &texts), 0);
}

TEST_F(RaceTexts, FinishedCarShowsItsFinishTextAndTime) {
  car_->finished = 1;
  car_->raceStartStep = 600;
  // Steps are hundredths of a second: 12345 after the start is 123.45 s, shown as 2:03.45.
  car_->finishStep = 600 + 12345;
  car_->lapsDone = 3;
  std::strcpy(car_->finishText, "2nd");
  EXPECT_EQ(Line(), "2nd in 2:03.45");
  car_->finishText[0] = 0;
  EXPECT_EQ(Line(), "2:03.45");
  state_.viewedStopGo = 1;
  EXPECT_EQ(Line(), "DISQUALIFIED 2:03.45");
  state_.viewedStopGo = 0;
  // With no lap done the finish text stands alone, without a time.
  car_->lapsDone = 0;
  std::strcpy(car_->finishText, "QUALIFYING OVER");
  EXPECT_EQ(Line(), "QUALIFYING OVER");
}

TEST_F(RaceTexts, WrongWayShowsAfterThreeSecondsThenTwoOfEveryTwelve) {
  const struct {
    int steps;
    // Shown without a break from just after 300 steps to 1199, then only while steps % 1200 is
    // below 200: 1300 leaves 100 and shows, 1400 leaves 200 and does not.
    bool shown;
  } cases[] = {{290, false}, {300, false}, {310, true}, {1199, true}, {1300, true}, {1400, false},
               {2350, false}, {2450, true}, {2650, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsWrongWayShown(c.steps), c.shown) << c.steps;
    car_->wrongWayTime = c.steps;
    EXPECT_EQ(Line() == "WRONG WAY", c.shown) << c.steps;
  }
  car_->wrongWayTime = 0;
  // The same flag reads "DISQUALIFIED" once the car has finished; here it is still racing.
  state_.viewedStopGo = 1;
  EXPECT_EQ(Line(), "STOP-GO PENALTY");
}

TEST_F(RaceTexts, LastLapOrSplitTimeWhileTheDisplayTimerRuns) {
  car_->lapDisplayCountdown = 2000;
  car_->nextCheckpoint = 2;
  car_->lastTime = 6099;
  // finishCrossed picks the wording, lap or split; the time is lastTime in both, 6099 hundredths
  // or 1:00.99.
  car_->finishCrossed = 1;
  EXPECT_EQ(Line(), "lap time 1:00.99");
  car_->finishCrossed = 0;
  car_->nextCheckpoint = 3;
  EXPECT_EQ(Line(), "split time 1:00.99");
  CfgCheckpointText = 0;  // off: the later "Riding with" needs a view other than 2
  EXPECT_EQ(Line(), "");
  ViewMode = 3;
  EXPECT_EQ(Line(), "Riding with Ann");
}

TEST_F(RaceTexts, RaceDescriptionInTheFirstFourSecondsOfTheLights) {
  // Just inside the window; the end of the test shows that 4000 is already outside.
  world_->lightClockMs = 3990;
  const struct {
    int laps;
    int phase;
    int minutes;
    int reversed;
    int skill;
    const char* text;
  } cases[] = {
      {1, RP_RACE, 0, 0, 0, "Green : 1 lap (NEWBIE)"},
      {5, RP_RACE, 0, 0, 4, "Green : 5 laps (PRO)"},
      {0, RP_RACE, 0, 0, 2, "Green : practice (OK)"},
      {5, RP_QUALIFY, 1, 0, 1, "Green : 1 min qualifying (LEARNER)"},
      {5, RP_QUALIFY, 20, 1, 3, "Green [reversed] : 20 mins qualifying (QUICK)"},
      {5, RP_RACE, 0, 0, 9, "Green : 5 laps"},  // an unknown skill level has no text
  };
  for (const auto& c : cases) {
    race_->laps = static_cast<uint8_t>(c.laps);
    RacePhase = c.phase;
    race_->qualifyMinutes = static_cast<uint8_t>(c.minutes);
    race_->reversed = c.reversed;
    race_->aiSkill = static_cast<uint8_t>(c.skill);
    EXPECT_EQ(Line(), c.text);
  }
  // The loop's last row leaves 5 laps set, so hot lapping is seen to replace the lap count.
  race_->hotLapMode = 1;
  MprPlayback = 1;  // a multiplayer replay names no skill
  EXPECT_EQ(Line(), "Green : hot lapping");
  EXPECT_EQ(Second(), "");
  race_->wind = 1;
  // In metres per second: 5 x 3.6 is 18 km/h, and about 11.2 mph is shown as 11.
  world_->windSpeed = 5.0f;
  EXPECT_EQ(Second(), "wind speed 18 km/h");
  CfgMilesKM = 0;
  EXPECT_EQ(Second(), "wind speed 11 mph");
  world_->lightClockMs = 4000;
  EXPECT_EQ(Second(), "");
}

TEST_F(RaceTexts, StartCountdownsAfterTheDescription) {
  world_->lightState = 1;
  EXPECT_EQ(Line(), "") << "a standing start without a layout start counts nothing";
  RacePhase = RP_QUALIFY;
  // The lights count as 4 - lightState: state 1 gives 3 and state 3 gives 1.
  EXPECT_EQ(Line(), "Ready : 3");
  RacePhase = RP_RACE;
  state_.layoutStart = 1;
  world_->lightState = 3;
  EXPECT_EQ(Line(), "Ready : 1");
  // Lights green: the autocross start counts the car's own start step.
  world_->lightState = 4;
  // 250 steps ahead of stepCounter 1000, a part second counting as a whole one: 3. One step left
  // still gives 1, and none left clears the line.
  car_->raceStartStep = 1250;
  EXPECT_EQ(Line(), "Ready : 3");
  car_->stepCounter = 1249;
  EXPECT_EQ(Line(), "Ready : 1");
  car_->stepCounter = 1250;
  EXPECT_EQ(Line(), "");
}

TEST_F(RaceTexts, TheSessionAndItsNeighboursFillTheState) {
  auto session = std::make_unique<GameSession>();
  session->viewedCar = car_.get();
  session->replayHalted = 1;
  car_->stopGoFlag = 1;
  race_->carsLoaded = 0;
  VoteOutcome = 2;
  VoteCountdown = 120;
  LayoutCheckpoints.autocrossStart = 1;
  HudVisible = 0;
  const RaceTextState state = GatherRaceTextState(session.get());
  EXPECT_EQ(state.viewedCar, car_.get());
  EXPECT_EQ(state.replayHalted, 1);
  EXPECT_EQ(state.viewedStopGo, 1);
  EXPECT_EQ(state.carsLoaded, 0);
  EXPECT_EQ(state.voteOutcome, 2);
  EXPECT_EQ(state.voteCountdown, 120);
  EXPECT_EQ(state.layoutStart, 1);
  EXPECT_EQ(state.hudVisible, 0);
  // Without a session there is no viewed car, and the call must still return a state.
  EXPECT_EQ(GatherRaceTextState(nullptr).viewedCar, nullptr);
  // SetUp does not set these globals, so they are put back here for the tests that follow.
  VoteOutcome = VoteCountdown = 0;
  LayoutCheckpoints.autocrossStart = 0;
  HudVisible = 1;
}

}  // namespace
