// What the physics and the drawing ask of the running session's view.
#include "race/viewed_car.h"

#include <gtest/gtest.h>

#include "gfx/scene_choices.h"
#include "race/game_session.h"

namespace {

// Asks the view queries about a local session put in CurrentSession, then restores the global
// session and view mode. Modes 1 and 2 detach the camera by themselves; free view also detaches it
// in modes 0 and 3.
TEST(ViewedCar, TheCameraIsDetachedInTheHighAndTracksideViewsAndInFreeView) {
  const int savedMode = ViewMode;
  GameSession* savedSession = CurrentSession;
  GameSession session{};
  struct Case {
    int viewMode, freeView, detached;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {4, 0, 0}, {0, 1, 1}, {3, 1, 1}};
  CurrentSession = &session;
  for (const Case& c : cases) {
    ViewMode = c.viewMode;
    session.freeView = static_cast<uint8_t>(c.freeView);
    EXPECT_EQ(IsCameraDetached(), c.detached) << c.viewMode << " " << c.freeView;
    EXPECT_EQ(IsFreeViewActive(), c.freeView);
  }
  session.replayPlaying = 1;
  EXPECT_EQ(IsReplayPlaying(), 1);
  CurrentSession = nullptr;
  // Mode 2 detaches the camera while a session runs, so the 0 comes from the missing session.
  ViewMode = 2;
  EXPECT_EQ(IsCameraDetached(), 0) << "no session";
  EXPECT_EQ(IsReplayPlaying(), 0);
  CurrentSession = savedSession;
  ViewMode = savedMode;
}

}  // namespace
