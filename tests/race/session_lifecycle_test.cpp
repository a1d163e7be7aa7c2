// The life of a session without a track: the start without cars, the
// messages over an open screen, the end requests and the teardown of an
// intro session.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "input/control_bindings.h"
#include "app/main_window.h"
#include "ui/message_list.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "net/multiplayer_state.h"
#include "race/local_controls.h"
#include "race/player_cars.h"
#include "race/replay_recording.h"
#include "race/spr_replay.h"
#include "support/spr_packets.h"
#include "vehicle/car.h"
#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/scene_choices.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/session_end.h"
#include "race/session_update.h"
#include "support/session_rig.h"

namespace {

std::string LastLine() { return Messages.count ? Messages.visible[Messages.count - 1].text : ""; }

TEST(SessionLifecycle, ARaceWithoutCarsViewsNothingInTheTvViewAndEnds) {
  SessionRig rig;
  Race* race = new Race();
  CurrentRace = race;
  GameSession* session = StartGameSession(nullptr, SM_LIVE, 0);
  ASSERT_EQ(session, CurrentSession);
  EXPECT_EQ(session->viewedCar, nullptr);
  EXPECT_EQ(ViewMode, 2);
  EXPECT_EQ(GameState, GAME_RACE);
  EXPECT_EQ(Messages.count, 0);  // no screen over the view: no message
  // A race without players ends at its first processed frame, as a race
  // does that its last player left.
  for (int i = 0; i < 3 && CurrentSession; ++i) rig.Frame();
  EXPECT_EQ(GameState, GAME_IDLE);
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_EQ(CurrentRace, race);  // a live session leaves the race to the lobby
}

TEST(SessionLifecycle, AnIntroSessionTakesItsRaceAlongAndMessagesShowOverAScreen) {
  SessionRig rig;
  rig.MakeRace(2);
  PushDisplayMode(1);  // a screen is shown over the view
  GameSession* session = StartGameSession(nullptr, SM_INTRO, 0);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(LastLine(), "The race is starting");
  EXPECT_EQ(session->introMode, 1);
  EXPECT_EQ(session->startHold, 0);  // nothing is pushed under a shown screen
  ASSERT_NE(session->localCar, nullptr);
  MarkSessionEnded(session);
  EXPECT_EQ(GameState, GAME_RACE);  // only running is cleared
  rig.Frame();
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_EQ(CurrentRace, nullptr);
  EXPECT_EQ(GameState, GAME_IDLE);
  EXPECT_EQ(LastLine(), "The race has ended");
  EXPECT_EQ(DisplayModeStack[DisplayModeDepth], 1);
}

TEST(SessionLifecycle, ACarThatCannotBeLoadedLeavesItsSlotEmpty) {
  SessionRig rig;
  Race* race = rig.MakeRace(0);
  std::strcpy(race->slots[0].carChoice.carCode, "NOPE");
  GameSession* session = StartGameSession(nullptr, SM_LIVE, 0);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(race->slots[0].car, nullptr);
  EXPECT_EQ(race->carsLoaded, 0);
  EXPECT_EQ(LastLine(), "Could not load Driver^8's car");
  EXPECT_EQ(session->localCar, nullptr);
}

}  // namespace

namespace {

TEST(SessionSteps, CheckValuesEvery256StepsAndTheRunningOrderEvery128) {
  SessionRig rig;
  rig.MakeRace(2);
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  rig.HoldStill();
  for (int i = 0; i < 300; ++i) rig.Frame();  // race clock 0 .. 599
  EXPECT_EQ(rig.RaceClock(), 600);
  ASSERT_EQ(SprRecording, 1);
  CloseSpr();
  std::vector<int> checks;
  for (const SprPacket& p : ReadSprPackets(rig.folder.ReadFile("data/spr/temp_spr.spr")))
    if (p.kind == SPR_PACKET_CHECK) checks.push_back(p.time);
  EXPECT_EQ(checks, (std::vector<int>{0, 256, 512}));
  EXPECT_EQ(CurrentRace->raceOrderCount, 1);  // placed at 128, 256, ...
}

TEST(SessionCars, APlayerJoiningAtGreenStartsInThePitsWithTheHandbrakeOn) {
  SessionRig rig;
  Race* race = rig.MakeRace(0);  // practice: green at once
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  rig.HoldStill();
  for (int i = 0; i < 50; ++i) rig.Frame();
  const int index = rig.AddAiPlayer();
  ASSERT_GE(index, 0);
  race->slots[index].info.startIndex = 0;  // taken by the first player: the joiner gets 1
  AddPlayerCar(&race->slots[index]);
  Car* car = race->slots[index].car;
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(race->slots[index].info.startIndex, 1);
  EXPECT_EQ(car->handbrakeFilter, 1.0f);
  EXPECT_EQ(car->stepCounter, race->raceClock);
  EXPECT_TRUE(session->physics.Contains(car));
  EXPECT_NE(race->slots[index].ai, nullptr);
  EXPECT_EQ(session->localCar, race->slots[0].car);  // the human keeps the view
  EXPECT_EQ(session->viewedCar, race->slots[0].car);
  // Leaving: out of the set, destroyed; the view stays.
  RemovePlayerCar(&race->slots[index]);
  EXPECT_EQ(race->slots[index].car, nullptr);
  EXPECT_EQ(session->physics.count, 1);
}

TEST(SessionControls, AHeldHornSendsOnePacketPressedAndOneReleased) {
  SessionRig rig;
  rig.MakeRace(0);
  GameSession* session = StartGameSession(nullptr, SM_LIVE, 0);
  ASSERT_NE(session, nullptr);
  InMultiplayer = 1;
  CfgHornType = 4;
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  const int key = Bindings.key[CONTROL_HORN];
  ASSERT_GE(key, 0);
  KeyState[key] = 1;
  SampleLocalControls(session);
  SampleLocalControls(session);
  KeyState[key] = 0;
  SampleLocalControls(session);
  InMultiplayer = 0;
  CfgHornType = 0;
  const uint8_t expected[10] = {4, PKT_HORN, 5, 0, 0, 4, PKT_HORN, 0, 0, 0};
  ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 10);
  EXPECT_EQ(std::memcmp(OutBundle + OUT_BUNDLE_EMPTY, expected, 10), 0);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
}

}  // namespace
