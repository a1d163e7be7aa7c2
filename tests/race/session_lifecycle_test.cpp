// The life of a session without a track: the start without cars, the
// messages over an open screen, the end requests and the teardown of an
// intro session.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/message_list.h"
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

TEST(SessionLifecycle, ARaceWithoutCarsViewsNothingInTheTvView) {
  SessionRig rig;
  Race* race = new Race();
  CurrentRace = race;
  GameSession* session = StartGameSession(nullptr, SM_LIVE, 0);
  ASSERT_EQ(session, CurrentSession);
  EXPECT_EQ(session->viewedCar, nullptr);
  EXPECT_EQ(ViewMode, 2);
  EXPECT_EQ(GameState, GAME_RACE);
  EXPECT_EQ(Messages.count, 0);  // no screen over the view: no message
  rig.Frame();
  EXPECT_EQ(race->raceClock, 2);  // the race runs on all the same
  EndCurrentSession();
  EXPECT_EQ(GameState, GAME_IDLE);
  EXPECT_EQ(session->running, 0);
  rig.Frame();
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
