// The wind's walk and the start-light sequence of the world's fixed step.
#include <gtest/gtest.h>
#include "base/sim_math.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "ui/message_dialog.h"
#include "gfx/mesh_object.h"
#include "net/multiplayer_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/player_cars.h"
#include "support/temp_folder.h"
#include "world/wind.h"
#include "gfx/mesh_piece.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {


// A race of the given laps and wind level exists while the guard lives.
class RaceGuard {
 public:
  // The initializer list saves the three globals before the body overwrites them, so the
  // destructor can put back what was there and one test's race does not leak into the next.
  RaceGuard(int laps, int windLevel) : oldLaps_(RaceLaps), oldWind_(WindLevel), oldRace_(CurrentRace) {
    CurrentRace = &race_;
    RaceLaps = laps;
    WindLevel = windLevel;
  }
  ~RaceGuard() {
    CurrentRace = oldRace_;
    RaceLaps = oldLaps_;
    WindLevel = oldWind_;
  }

 private:
  // CurrentRace points into the guard itself, so a world must be prepared and stepped while the
  // guard is still in scope.
  Race race_{};
  int32_t oldLaps_, oldWind_;
  Race* oldRace_;
};

bool Same(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A world whose four lamps drive four material colours.
struct LampWorld {
  World world;
  Colour material[4] = {};
  LampWorld() {
    world.lightDelayMs = 500;
    world.lightIntervalMs = 300;
    for (int i = 0; i < 4; ++i) {
      // The unlit grey differs from the zeroed material colours, so a lamp that was written as
      // dark can be told from one never written.
      SetColour(&world.lamps[i].unlit, 10, 10, 10);
      // The lamps keep pointers into this object's own array, so a LampWorld must stay where it
      // was built.
      world.lamps[i].target = &material[i];
    }
  }
  // Runs steps until the state changes; the light clock at the change, -1 if none in 10 s.
  int RunToNextState() {
    // The state is compared with the one at entry, so successive calls carry on through the
    // sequence. The clock is read before each step because the step moves it on by 10 ms; 1000
    // steps make the 10 s limit.
    const int from = world.lightState;
    for (int n = 0; n < 1000; ++n) {
      const int clock = world.lightClockMs;
      world.Step();
      if (world.lightState != from) return clock;
    }
    return -1;
  }
};

}  // namespace

TEST(WindSeed, AdvancesAsFiveTimesPlusOneIn16Bits) {
  // The wrap cases: 13107 * 5 + 1 = 65536, which is 0 in 16 bits; 65535 * 5 + 1 = 327676, less 4 *
  // 65536 leaves 65532.
  const struct { uint16_t from, to; } cases[] = {{0, 1}, {1, 6}, {13107, 0}, {65535, 65532}, {20000, 34465}};
  for (const auto& c : cases) {
    WindSeed = c.from;
    EXPECT_EQ(AdvanceWindSeed(), c.to) << c.from;
    EXPECT_EQ(WindSeed, c.to);
  }
}

TEST(PickRandomWind, BaseSpeedAndDirectionStayWithinTheLevelsBounds) {
  for (int level : {1, 2}) {
    RaceGuard race(3, level);
    float lowest = 100.0f, highest = -1.0f;
    // The stride of 97 samples 676 seeds spread over the whole 16-bit range.
    for (int s = 0; s < 65536; s += 97) {
      WindSeed = static_cast<uint16_t>(s);
      // Both start values lie outside the allowed bounds, so a result that was never written fails
      // the checks.
      float speed = -1.0f, direction = 99.0f;
      PickRandomWind(&speed, &direction);
      lowest = std::min(lowest, speed);
      highest = std::max(highest, speed);
      ASSERT_GE(direction, -kPi - 1e-4f);
      ASSERT_LE(direction, kPi + 1e-4f);
    }
    if (level == 1) {
      EXPECT_FLOAT_EQ(lowest, 1.0f);
      EXPECT_LT(highest, 8.0f);
    } else {
      EXPECT_GE(lowest, 8.0f);
      EXPECT_LT(highest, 16.0f);
    }
  }
}

TEST(WorldStep, WindWalksWithinItsBoundsAndRatesRestartAtThem) {
  World w;
  WindSeed = 12345;
  w.SetWind(4.0f, 1.0f);
  bool touchedDirectionBound = false;
  // The direction may stray an eighth of a turn to either side of the base direction 1.0.
  const float low = 1.0f - kPi / 4.0f, high = 1.0f + kPi / 4.0f;
  for (int n = 0; n < 20000; ++n) {
    w.StepWind();
    ASSERT_GE(w.windSpeed, 2.0f);
    ASSERT_LE(w.windSpeed, 6.0f);
    ASSERT_GE(w.windDirection, low);
    ASSERT_LE(w.windDirection, high);
    // Exact comparison works only if the walk stops on the very float computed here, so low and
    // high must be formed as the walk forms its bounds.
    if (w.windDirection == low || w.windDirection == high) {
      touchedDirectionBound = true;
      EXPECT_EQ(w.windDirectionRate, 0.0f);
    }
    // The vector points along direction + pi with the current speed; z stays 0.
    ASSERT_NEAR(std::hypot(w.wind[0], w.wind[1]), w.windSpeed, 1e-4f);
    ASSERT_EQ(w.wind[2], 0.0f);
  }
  // Without this, a walk that never reached a bound would skip the rate check and still pass.
  EXPECT_TRUE(touchedDirectionBound);
  // A base wind of 0 stays 0.
  w.SetWind(0.0f, 0.5f);
  for (int n = 0; n < 500; ++n) w.StepWind();
  EXPECT_EQ(w.windSpeed, 0.0f);
  EXPECT_EQ(w.wind[0], 0.0f);
  EXPECT_EQ(w.wind[1], 0.0f);
}

TEST(WorldStep, TheSameSeedWalksTheSameWind) {
  World a, b;
  a.SetWind(5.0f, -2.0f);
  b.SetWind(5.0f, -2.0f);
  WindSeed = 777;
  for (int n = 0; n < 300; ++n) a.StepWind();
  // WindSeed is one global shared by both worlds; without the reset, b would go on from where a's
  // walk left it.
  WindSeed = 777;
  for (int n = 0; n < 300; ++n) b.StepWind();
  EXPECT_EQ(a.windSpeed, b.windSpeed);
  EXPECT_EQ(a.windDirection, b.windDirection);
}

TEST(PrepareStart, DrawsWindOnlyOutsideMultiplayerWithAWindLevel) {
  const struct { int level, multiplayer; bool wind; } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {2, 1, false}};
  for (const auto& c : cases) {
    RaceGuard race(0, c.level);
    const int32_t oldMulti = InMultiplayer;
    InMultiplayer = c.multiplayer;
    World w;
    // A leftover speed shows that the cases without wind reset it to 0 and do not merely leave it
    // alone.
    w.windSpeed = 3.0f;
    WindSeed = 4321;
    w.PrepareStart();
    InMultiplayer = oldMulti;
    if (c.wind) {
      EXPECT_GE(w.windBaseSpeed, c.level == 2 ? 8.0f : 1.0f) << c.level;
      EXPECT_EQ(w.windSpeed, w.windBaseSpeed);
      EXPECT_NEAR(std::hypot(w.wind[0], w.wind[1]), w.windSpeed, 1e-4f);
    } else {
      EXPECT_EQ(w.windSpeed, 0.0f) << c.level << " " << c.multiplayer;
      EXPECT_EQ(w.windBaseSpeed, 0.0f);
      EXPECT_EQ(w.wind[0], 0.0f);
    }
  }
}

TEST(StartLights, RedLampsLightAtDelayPlusIntervalsThenGreenStartsTheRace) {
  RaceGuard race(5, 0);
  LampWorld lw;
  World& w = lw.world;
  w.PrepareStart();
  EXPECT_EQ(w.lightState, 0);
  for (const Colour& m : lw.material) EXPECT_TRUE(Same(m, w.lamps[0].unlit));
  // The counter is global and keeps its value between tests, so only the difference from here
  // counts.
  const int starts = RaceStartCount;
  // Delay 500 plus s intervals of 300: the last, green, comes at 500 + 3 * 300 = 1400.
  const int expected[] = {500, 800, 1100, 1400};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(lw.RunToNextState(), expected[s]) << "state " << s + 1;
    EXPECT_EQ(w.lightState, s + 1);
    if (s < 3) {
      // Reds stay lit as later ones join: at s = 1 lamps 0 and 1 are lit and lamp 2 is still dark.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Same(lw.material[i], w.lamps[i].lit), i <= s) << s << " " << i;
      EXPECT_EQ(RaceStartCount, starts);
    }
  }
  // Green: the reds are dark again, green lit, the race told once.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Same(lw.material[i], w.lamps[i].unlit));
  EXPECT_TRUE(Same(lw.material[3], w.lamps[3].lit));
  EXPECT_EQ(RaceStartCount, starts + 1);
  EXPECT_EQ(w.nextSwitchMs, 0);
  // Another 10 s of steps must neither change the state nor start the race again.
  EXPECT_EQ(lw.RunToNextState(), -1);
  EXPECT_EQ(RaceStartCount, starts + 1);
}

TEST(StartLights, PracticeAndNoRaceAreGreenAtOnce) {
  for (bool withRace : {true, false}) {
    RaceGuard race(0, 0);
    if (!withRace) CurrentRace = nullptr;
    LampWorld lw;
    // Read before PrepareStart, since with no laps or no race the start is already counted inside
    // that call.
    const int starts = RaceStartCount;
    lw.world.PrepareStart();
    EXPECT_EQ(lw.world.lightState, 4);
    EXPECT_TRUE(Same(lw.material[3], lw.world.lamps[3].lit));
    EXPECT_EQ(RaceStartCount, starts + 1);
    for (int n = 0; n < 10; ++n) lw.world.Step();
    // The clock keeps running after green: ten steps of 10 ms from 0.
    EXPECT_EQ(lw.world.lightClockMs, 100);
  }
}

TEST(StartLights, LampObjectsAreRefreshedOnlyInTheNormalMode) {
  for (int mode : {MODE_NORMAL, MODE_DEDICATED, MODE_NOGFX}) {
    RaceGuard race(3, 0);
    const int32_t oldMode = ProgramMode;
    ProgramMode = mode;
    LampWorld lw;
    World& w = lw.world;
    // Lamp 0 gets colours unlike the other lamps', so the later comparisons are equal only if the
    // refresh made them so.
    SetColour(&w.lamps[0].unlit, 1, 2, 3);
    w.lamps[0].Set(200, 0, 0);
    w.lamps[1].Set(0, 0, 200);
    ModelObject lamp;
    lamp.piece = new DrawPiece;
    w.lampObjects[0] = &lamp;
    w.lampObjectCount = 1;
    w.PrepareStart();
    // The sequence runs the same in every mode.
    for (int s = 0; s < 4; ++s) ASSERT_GT(lw.RunToNextState(), 0);
    EXPECT_EQ(w.lightState, 4);
    const bool normal = mode == MODE_NORMAL;
    EXPECT_EQ(lamp.piece == nullptr, normal) << mode;
    EXPECT_EQ(Same(w.lamps[1].lit, w.lamps[0].lit), normal) << mode;
    EXPECT_EQ(Same(w.lamps[2].unlit, w.lamps[0].unlit), normal) << mode;
    // The local lamp is destroyed before lw, which was declared earlier, so the world must let go
    // of the pointer first.
    w.lampObjects[0] = nullptr;
    ProgramMode = oldMode;
  }
}

TEST(StartLights, ForgottenTargetsAreLeftAlone) {
  RaceGuard race(3, 0);
  LampWorld lw;
  lw.world.ClearLampTargets();
  lw.world.PrepareStart();
  for (int s = 0; s < 4; ++s) ASSERT_GT(lw.RunToNextState(), 0);
  // The states still advance without targets, while the materials keep the zeros they were created
  // with.
  for (const Colour& m : lw.material) EXPECT_EQ(m.r + m.g + m.b, 0);
}

TEST(StartLights, TheSampleTrackGoesGreenAfterSixSeconds) {
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  ShowMessage(nullptr, "");
  World world;
  ASSERT_EQ(LoadToEnd(&world, nullptr, 1), 1);
  // A lap count above 0 is needed here; with 0 laps the lights would be green at once.
  RaceGuard race(3, 1);
  world.PrepareStart();
  int clock = 0;
  for (int n = 0; n < 1000 && world.lightState != 4; ++n) {
    // As in RunToNextState, this keeps the clock from before the step, so after the loop it is the
    // time at which green came on.
    clock = world.lightClockMs;
    world.Step();
  }
  EXPECT_EQ(world.lightState, 4);
  EXPECT_EQ(clock, 6000);
}
