// The timing panel's lines: which appear, their texts, places and colours.
#include "race/timing_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/language.h"
#include "gfx/colour.h"
#include "gfx/glyph_font.h"
#include "race/game_state.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

// Composes the timing panel for a small two-car race and checks the resulting line records, not
// drawn pixels. SetUp publishes the fixture's race and world through the globals CurrentRace and
// CurrentWorld and views the car in slot 1. A test then changes fields, calls Texts or Compose to
// refill panel_, and looks lines up with Find. Find reads what the last composition left, so a
// change shows only after composing again.
class TimingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    race_ = std::make_unique<Race>();
    race_->laps = 5;
    race_->playerCount = 2;
    car_ = std::make_unique<Car>();
    other_ = std::make_unique<Car>();
    race_->slots[0].car = other_.get();
    race_->slots[1].car = car_.get();
    CurrentRace = race_.get();
    world_ = std::make_unique<World>();
    world_->checkpointCount = 3;  // the finish line and two splits
    CurrentWorld = world_.get();
    state_.viewedCar = car_.get();
    // With these two values the running times stay off: the first test leaves them alone and gets
    // the best lap and nothing else.
    car_->firstCrossing = 1;
    car_->nextCheckpoint = 1;
    RacePhase = RP_RACE;
    CfgShowFps = 1;
  }
  void TearDown() override {
    // The slots hold plain pointers to cars owned by the fixture. Members are destroyed in reverse
    // order of declaration, so the cars go before the race, and cleared slots leave it no pointer
    // to a dead car.
    race_->slots[0].car = race_->slots[1].car = nullptr;
    CurrentRace = nullptr;
    CurrentWorld = nullptr;
    RacePhase = RP_NONE;
  }

  std::vector<std::string> Texts(float top = 1.0f) {
    Compose(top);
    std::vector<std::string> out;
    for (int i = 0; i < panel_.count; ++i) out.emplace_back(panel_.lines[i].text);
    return out;
  }
  void Compose(float top = 1.0f) { ComposeTimingPanel(state_, top, &panel_); }
  // rfind from position 0 can match only at the beginning of a text. The first match in panel
  // order wins, and the returned pointer leads into panel_, so the next composition changes what
  // it shows.
  const TimingPanelLine* Find(const std::string& start) {
    for (int i = 0; i < panel_.count; ++i)
      if (std::string(panel_.lines[i].text).rfind(start, 0) == 0) return &panel_.lines[i];
    return nullptr;
  }

  std::unique_ptr<Race> race_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Car> car_, other_;
  RaceTextState state_;
  TimingPanel panel_{};
};

using Lines = std::vector<std::string>;

TEST_F(TimingPanelTest, NothingWithoutAViewedCarHudOrWithAnotherOptionsPage) {
  // Times count hundredths of a second, so 100 reads 0:01.00.
  car_->bestLap = 100;
  EXPECT_EQ(Texts(), Lines{"best 0:01.00"});
  state_.optionsPage = OPTIONS_PAGE_DISPLAY;  // the display options keep it
  EXPECT_EQ(Texts().size(), 1u);
  state_.optionsPage = 5;
  EXPECT_TRUE(Texts().empty());
  // Each condition is put back before the next one is broken, so an empty panel has a single
  // cause.
  state_.optionsPage = 0;
  state_.hudVisible = 0;
  EXPECT_TRUE(Texts().empty());
  state_.hudVisible = 1;
  state_.viewedCar = nullptr;
  EXPECT_TRUE(Texts().empty());
}

TEST_F(TimingPanelTest, RunningTimesInOrderWithTheLapCountAndPlace) {
  car_->firstCrossing = 0;
  car_->nextCheckpoint = 3;
  car_->lapsDone = 1;
  // The total is 9000 - 600 = 8400, or 1:24.00, and the running lap is 9000 - 7000 = 2000, or
  // 0:20.00. One lap done makes this the second, hence 2/5.
  car_->raceStartStep = 600;
  car_->lapStartStep = 7000;
  car_->stepCounter = 9000;
  car_->bestLap = 6400;
  car_->timePenalty = 1000;
  // raceOrder holds slot numbers: slot 1, the viewed car, is its second entry, which gives "2nd".
  race_->raceOrderCount = 2;
  race_->raceOrder[0] = 0;
  race_->raceOrder[1] = 1;
  EXPECT_EQ(Texts(), (Lines{"total 1:24.00", "best 1:04.00", "lap 0:20.00", "penalty 0:10.00", "2/5", "2nd"}));
  EXPECT_EQ(Find("penalty")->colour, PackColour(255, 40, 40));
  EXPECT_EQ(Find("2/5")->colour, PackColour(255, 255, 120));
  // Lines from y = 0.02 - top, 0.05 apart; the lap count on the first line.
  EXPECT_FLOAT_EQ(Find("total")->y, -0.98f);
  EXPECT_FLOAT_EQ(Find("best")->y, -0.93f);
  EXPECT_FLOAT_EQ(Find("2/5")->y, -0.98f);
  // The place stands 0.12 under the lap count, the count's own height, and not on the 0.05 line
  // spacing.
  EXPECT_FLOAT_EQ(Find("2nd")->y, -0.98f + 0.12f);
  // Each label ends at 0.84; the lap count ends 0.04 left of the leftmost line.
  float leftmost = 1.0f;
  for (const char* label : {"total", "best", "lap", "penalty"}) {
    // A line starts at 0.84 less the width of its label, so the widest label gives the leftmost
    // line. The added space is for the lookup and is not part of the measured width.
    const TimingPanelLine* line = Find(std::string(label) + " ");
    ASSERT_NE(line, nullptr) << label;
    EXPECT_FLOAT_EQ(line->x + GetTextWidth(label, 0.03f), 0.84f) << label;
    EXPECT_FLOAT_EQ(line->width, 0.03f);
    EXPECT_FLOAT_EQ(line->height, 0.04f);
    leftmost = std::min(leftmost, line->x);
  }
  const TimingPanelLine* lap = Find("2/5");
  EXPECT_FLOAT_EQ(lap->x + GetTextWidth("2/5", 0.08f), leftmost - 0.04f);
  EXPECT_FLOAT_EQ(lap->height, 0.12f);
  // The bars move the panel down with the top edge; the frame rate at the
  // right moves it further only at the full top.
  Compose(0.75f);
  EXPECT_FLOAT_EQ(Find("total")->y, 0.02f - 0.75f);
  // The value 2 alone moves nothing: at top 0.75 the first line stays at -0.73. At the full top it
  // goes from -0.98 to -0.91.
  CfgShowFps = 2;
  Compose(0.75f);
  EXPECT_FLOAT_EQ(Find("total")->y, 0.02f - 0.75f);
  Compose(1.0f);
  EXPECT_FLOAT_EQ(Find("total")->y, 0.09f - 1.0f);
}

TEST_F(TimingPanelTest, BeforeTheStartLineOnlyTheBestLapShows) {
  car_->nextCheckpoint = 2;  // a race start: the lap is running behind the line
  car_->lapsDone = 1;
  car_->bestLap = 5000;
  EXPECT_EQ(Texts(), Lines{"best 0:50.00"});
  // Practice: the lap number alone, and the finish text of a finished car.
  race_->laps = 0;
  // Clearing firstCrossing brings in the lap line, at zero because both step counters are 0. With
  // laps at 0 the count has no "/", and one lap done still reads as lap 2.
  car_->firstCrossing = 0;
  car_->finished = 1;
  std::strcpy(car_->finishText, "QUALIFYING OVER");
  EXPECT_EQ(Texts(), (Lines{"best 0:50.00", "lap 0:00.00", "2", "QUALIFYING OVER"}));
}

TEST_F(TimingPanelTest, AFinishedCarsLapCountStopsAtTheLastLap) {
  car_->firstCrossing = 0;
  // Laps done plus one would read 6/5 here; the count is held at 5.
  car_->lapsDone = 5;
  car_->finished = 1;
  std::strcpy(car_->finishText, "WINNER");
  const Lines texts = Texts();
  // The finish text comes last with the lap count just before it, so counting from the end spares
  // the test the time lines.
  EXPECT_EQ(texts[texts.size() - 2], "5/5");
  EXPECT_EQ(texts.back(), "WINNER");
}

TEST_F(TimingPanelTest, QualifyingTimeLeftFromTheStartOnAndOrangeAtZero) {
  RacePhase = RP_QUALIFY;
  race_->qualifyMinutes = 10;
  race_->raceClock = 600;
  EXPECT_TRUE(Texts().empty()) << "not drawn at 600";
  // Ten minutes are 60000 hundredths counted from clock 600, so at 601 there are 59999 left, or
  // 9:59.99.
  race_->raceClock = 601;
  EXPECT_EQ(Texts(), Lines{"qualify 9:59.99"});
  EXPECT_EQ(panel_.lines[0].colour, PackColour(255, 255, 255));
  // One hundredth past the end: the time left is held at zero instead of going negative.
  race_->raceClock = 600 + 60000 + 1;
  EXPECT_EQ(Texts(), Lines{"qualify 0:00.00"});
  EXPECT_EQ(panel_.lines[0].colour, PackColour(255, 150, 20));
}

TEST_F(TimingPanelTest, HotLapCheckLineNamesTheValidityOfThisAndTheNextLap) {
  race_->hotLapCheck = 1;
  // An unchecked lap adds no words of its own; only when both are unchecked does the text say to
  // start a lap.
  const struct {
    int current, next;
    const char* text;
  } cases[] = {
      {HOT_LAP_UNCHECKED, HOT_LAP_UNCHECKED, "HLVC : start lap"},
      {HOT_LAP_VALID, HOT_LAP_UNCHECKED, "HLVC : Lap-OK"},
      {HOT_LAP_INVALID, HOT_LAP_VALID, "HLVC : Lap-invalid Next-OK"},
      {HOT_LAP_UNCHECKED, HOT_LAP_INVALID, "HLVC : Next-invalid"},
  };
  for (const auto& c : cases) {
    race_->hotLapCurrent = c.current;
    race_->hotLapNext = c.next;
    EXPECT_EQ(Texts().at(0), c.text);
  }
  // The last case of the loop still holds, hence "Next-invalid". With two splits the one at index
  // 1 is the latest, and 6543 reads 1:05.43.
  race_->hotLapDone = 3;
  race_->hotLapSplitCount = 2;
  race_->hotLapSplits[1] = 6543;
  race_->hotLapCheck = 2;
  EXPECT_EQ(Texts().at(0), "HLVC : Next-invalid [1:05.43 lap 3] [modified]");
  EXPECT_FLOAT_EQ(panel_.lines[0].x + GetTextWidth(panel_.lines[0].text, 0.03f), 0.98f);
}

TEST_F(TimingPanelTest, HotLapSplitsShowTheFirstSplitThenTheDifferences) {
  race_->hotLapMode = 1;
  race_->laps = 0;
  car_->firstCrossing = 0;
  // Splits are stored as times since the start of the lap, so the list shows 2000 and then 4500 -
  // 2000 = 2500 and 7000 - 4500 = 2500. The closing split line shows lastTime, undivided.
  car_->splits[0] = 2000;
  car_->splits[1] = 4500;
  car_->splits[2] = 7000;
  const struct {
    int next;
    int lastTime;
    Lines texts;
  } cases[] = {
      {3, 2000, {"lap 0:00.00", "split 0:20.00"}},  // one split: no list above the split line
      {4, 4500, {"lap 0:00.00", " 0:20.00", "+ 0:25.00", "split 0:45.00"}},
      {2, 7000, {"lap 0:00.00", " 0:20.00", "+ 0:25.00", "+ 0:25.00", "split 1:10.00"}},
  };
  for (const auto& c : cases) {
    car_->nextCheckpoint = c.next;
    car_->lastTime = c.lastTime;
    Lines texts = Texts();
    texts.pop_back();  // the lap number
    EXPECT_EQ(texts, c.texts) << c.next;
  }
  EXPECT_FLOAT_EQ(Find("+")->x + GetTextWidth("+", 0.03f), 0.84f);
}

}  // namespace
