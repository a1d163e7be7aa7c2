// Trees, crowds and flags in a race drawn by the OpenGL device: the sway
// table rebuilt at rest when the race starts and moving with the frames
// drawn, the crowd lines populated at the start and emptied when the
// session ends; and a race that steps to the same state whether they are
// drawn or all switched off. The chase view after the start goes to
// build/pictures/race_trees_view.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/crc32.h"
#include "base/game_kind.h"
#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/display_setup.h"
#include "gfx/scene/view_mode_apply.h"
#include "race/game_session.h"
#include "race/race_settings.h"
#include "race/race_view_fixture.h"
#include "vehicle/car.h"
#include "vehicle/human_model.h"
#include "world/cloth_flag_object_record.h"
#include "world/crowd_object_record.h"
#include "world/tree_sway.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

using namespace race_view;

class TreesCrowdFlagRace : public RaceViewFixture {
 protected:
  void TearDown() override {
    HumanModel::Unload();
    CfgNoTrees = CfgNoFlags = 0;
    RaceViewFixture::TearDown();
  }

  template <typename T>
  static T* First(int type) {
    for (int i = 0; i < CurrentWorld->objectCount; ++i)
      if (CurrentWorld->objects[i]->GetType() == type) return static_cast<T*>(CurrentWorld->objects[i]);
    return nullptr;
  }
  static bool SwayAtRest() {
    for (const auto& row : SwayTable)
      for (const SwayEntry& e : row)
        if (std::memcmp(&e.current, &e.rest, sizeof e.rest) != 0) return false;
    return true;
  }

  // One frame of the race drawn as the frame loop draws it.
  void DrawnFrame() {
    ClearButtons();
    NoRender = BeginGraphicsFrame() ? 1 : 0;  // 0: the scene has begun
    rig_->Frame();
    EndGraphicsFrame();
    PresentGraphicsFrame();
    NoRender = 1;
  }

  // A strong-wind race of 400 drawn frames with the car driven along the
  // path; the check value of its state at the end.
  uint32_t RunRace(bool shown) {
    // A rig of its own: the clocks, seeds and frame bundles from the start.
    rig_.reset();
    rig_ = std::make_unique<SessionRig>();
    CfgNoTrees = CfgNoFlags = shown ? 0 : 2;
    if (shown) {
      EXPECT_EQ(HumanModel::Load(), 1);
    } else {
      HumanModel::Unload();
    }
    WindLevel = 2;
    rig_->MakeRace(2);
    EXPECT_TRUE(rig_->LoadWorld());
    CurrentWorld->ApplyLightScheme(1);
    GameSession* session = rig_->Start();
    EXPECT_NE(session, nullptr);
    if (!session) return 0;
    rig_->DriveAlongPath();
    EXPECT_TRUE(rig_->RunUntil([session] { return !session->startHold; }, 1000));
    ApplyViewMode(session, 0);
    if (DisplayModeStack[DisplayModeDepth] != 2) PushDisplayMode(2);
    for (int f = 0; f < 250; ++f) DrawnFrame();
    // The flag stands by the line, off to the side of the road: the chase
    // view passes it by, the track cameras show it.
    ApplyViewMode(session, 2);
    for (int f = 0; f < 150; ++f) DrawnFrame();
    const ClothFlag* flag = First<ClothFlag>(OBJ_CLOTH_FLAG);
    EXPECT_NE(flag, nullptr);
    if (flag) {
      bool moved = false;
      for (const ClothNode& n : flag->nodes) moved |= n.velocity[0] != 0.0f || n.velocity[1] != 0.0f || n.velocity[2] != 0.0f;
      EXPECT_EQ(moved, shown) << "the flag flies where it is drawn, and only there";
    }
    uint32_t crc = 0;
    for (int i = 0; i < CurrentRace->playerCount; ++i)
      if (CurrentRace->slots[i].car) crc = CurrentRace->slots[i].car->ComputeChecksum(crc);
    crc = AddCrcInt(crc, CurrentRace->raceClock);
    crc = AddCrcInt(crc, WindSeed);
    crc = AddCrcInt(crc, RandomSeed);
    for (int k = 0; k < 3; ++k) crc = AddCrcBytes(crc, &CurrentWorld->wind[k], 4);
    return crc;
  }
};

TEST_F(TreesCrowdFlagRace, TheyMoveWithTheRaceYetTouchNoneOfItsState) {
  // Swayed before the race: the start puts the table back at rest.
  BuildTreeSwayTable();
  const float gale[3] = {30.0f, 0.0f, 0.0f};
  for (int s = 0; s < 100; ++s) StepTreeSway(gale);
  ASSERT_FALSE(SwayAtRest());
  ASSERT_EQ(HumanModel::Load(), 1);
  WindLevel = 2;
  rig_->MakeRace(2);
  ASSERT_TRUE(rig_->LoadWorld());
  CurrentWorld->ApplyLightScheme(1);
  GameSession* session = rig_->Start();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(SwayAtRest()) << "rebuilt at the race start";
  CrowdObject* crowd = First<CrowdObject>(OBJ_CROWD);
  ASSERT_NE(crowd, nullptr);
  EXPECT_GT(crowd->spectatorCount, 10) << "the crowd is placed at the start";
  rig_->DriveAlongPath();
  ASSERT_TRUE(rig_->RunUntil([session] { return !session->startHold; }, 1000));
  ApplyViewMode(session, 0);
  if (DisplayModeStack[DisplayModeDepth] != 2) PushDisplayMode(2);
  for (int f = 0; f < 60; ++f) DrawnFrame();
  EXPECT_FALSE(SwayAtRest()) << "the race's wind sways the trees";
  Shoot("race_trees_view");
  // Paused, or with the trees off in every view, the sway stands still;
  // off only in the mirror, it goes on.
  static SwayEntry kept[SWAY_ROWS][SWAY_COLUMNS];
  auto unchanged = [] { return std::memcmp(kept, SwayTable, sizeof kept) == 0; };
  std::memcpy(kept, SwayTable, sizeof kept);
  GamePaused = 1;
  DrawnFrame();
  GamePaused = 0;
  EXPECT_TRUE(unchanged()) << "paused";
  CfgNoTrees = 2;
  DrawnFrame();
  EXPECT_TRUE(unchanged()) << "no trees";
  CfgNoTrees = 1;
  DrawnFrame();
  EXPECT_FALSE(unchanged()) << "no trees in the mirror only";
  CfgNoTrees = 0;
  session->running = 0;
  rig_->Frame();
  EXPECT_EQ(crowd->spectatorCount, 0) << "the session's end empties the crowd";

  const uint32_t shown = RunRace(true);
  EXPECT_GT(First<CrowdObject>(OBJ_CROWD)->spectatorCount, 0);
  const uint32_t hidden = RunRace(false);
  EXPECT_EQ(First<CrowdObject>(OBJ_CROWD)->spectatorCount, 0);
  EXPECT_EQ(shown, hidden) << "a race steps the same with trees, crowds and flags drawn or switched off";
}

}  // namespace
