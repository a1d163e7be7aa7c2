// The choices of the scene drawing: the window of path nodes around the
// viewed car, which cars are drawn in which mode, and the visibility plane.
#include "gfx/scene/scene_drawing.h"

#include <gtest/gtest.h>

#include "vehicle/car.h"

namespace {

// Checks the numbers that steer scene drawing without drawing anything: tables and loops of
// arguments go into ScenePathWindow, SceneCarDrawMode and SceneVisibilityPlane, and the returned
// indices and modes are compared. The three are tested apart and share no state.
TEST(ScenePathWindow, TheWindowFollowsTheViewAlongThePath) {
  const float t = 0.5f;  // sin of half a 60 degree view
  // The value last is one past the window: from node 50, 36 nodes ahead give 87, and 51 means none
  // ahead. Both ends wrap at u: 10 - 36 + 200 = 174, and 190 + 37 - 200 = 27. In the rows with t
  // at 0.5, 0.9 and -0.9 lie beyond it and cut one side, while 0.2 lies within and keeps both.
  const struct {
    int pos, u, mirror;
    float o, t;
    int first, last;
    const char* what;
  } cases[] = {
      {50, 200, 0, 0.0f, 1.0f, 14, 87, "outside view: 36 nodes behind and ahead"},
      {10, 200, 0, 0.0f, 1.0f, 174, 47, "the start of a closed path wraps back"},
      {190, 200, 0, 0.0f, 1.0f, 154, 27, "the end wraps forward"},
      {50, 200, 0, 0.9f, t, 50, 87, "looking along the path: nothing behind"},
      {50, 200, 0, -0.9f, t, 14, 51, "looking back along the path: nothing ahead"},
      {50, 200, 0, 0.2f, t, 14, 87, "looking across: both ways"},
      {50, 200, 1, -0.9f, 0.7071f, 32, 51, "the mirror looks back, 18 nodes"},
      {5, 0, 0, 0.0f, 1.0f, 0, 0, "no nodes"},
  };
  for (const auto& c : cases) {
    const PathWindow w = ScenePathWindow(c.pos, c.u, c.mirror, c.o, c.t);
    EXPECT_EQ(w.first, c.first) << c.what;
    EXPECT_EQ(w.last, c.last) << c.what;
  }
}

TEST(SceneCars, TheViewedCarIsDrawnByTheViewAndNeverInTheMirror) {
  Car viewed, other;
  // The last argument stays 3 here, so a result of 2 shows that it is ignored for other cars and
  // under the free camera, even in view 4.
  for (int mode = 0; mode <= 4; ++mode) {
    EXPECT_EQ(SceneCarDrawMode(&other, &viewed, 0, 0, mode, 3), 2) << mode;
    EXPECT_EQ(SceneCarDrawMode(&other, &viewed, 1, 0, mode, 3), 2) << mode;
    EXPECT_EQ(SceneCarDrawMode(&viewed, &viewed, 1, 0, mode, 3), -1) << "mirror, view " << mode;
    EXPECT_EQ(SceneCarDrawMode(&viewed, &viewed, 0, 1, mode, 3), 2) << "free camera, view " << mode;
  }
  EXPECT_EQ(SceneCarDrawMode(&viewed, &viewed, 0, 0, 0, 3), 2);
  EXPECT_EQ(SceneCarDrawMode(&viewed, &viewed, 0, 0, 2, 3), 2);
  EXPECT_EQ(SceneCarDrawMode(&viewed, &viewed, 0, 0, 3, 3), 1) << "the driver's view draws the interior";
  EXPECT_EQ(SceneCarDrawMode(&viewed, &viewed, 0, 0, 4, 0), 0) << "the custom view takes the game's mode";
  EXPECT_EQ(SceneCarDrawMode(&viewed, &viewed, 0, 0, 4, 3), 3);
  // A null car gives the same -1 as a car that is not to be drawn.
  EXPECT_EQ(SceneCarDrawMode(nullptr, &viewed, 0, 0, 0, 0), -1);
}

TEST(SceneVisibility, EachViewHasItsPlane) {
  EXPECT_EQ(SceneVisibilityPlane(3, 0, 0), 0);
  EXPECT_EQ(SceneVisibilityPlane(4, 0, 1), 0);
  EXPECT_EQ(SceneVisibilityPlane(0, 1, 0), 0) << "the mirror";
  EXPECT_EQ(SceneVisibilityPlane(0, 0, 0), 1);
  // In view 2 the third argument decides between plane 2 and -1; view 4 gives plane 0 even with it
  // set.
  EXPECT_EQ(SceneVisibilityPlane(2, 0, 1), 2);
  EXPECT_EQ(SceneVisibilityPlane(2, 0, 0), -1) << "the chase view standing in for a track camera";
  EXPECT_EQ(SceneVisibilityPlane(1, 0, 0), -1);
}

}  // namespace
