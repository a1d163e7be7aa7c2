// The camera: axes, viewport, frustum test, screen projection, the smooth
// free camera and picking.
#include <gtest/gtest.h>

#include <cmath>

#include "base/config.h"
#include "base/fixed_math.h"
#include "base/game_clock.h"
#include "ui/key_state.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "gfx/camera_motion.h"
#include "gfx/engine/display_setup.h"
#include "platform/window.h"

namespace {

constexpr Fixed M = 65536;  // one metre

// Reports the index of every element that is wrong. Right, up and forward are the rows of the
// matrix: m[0..2], m[3..5] and m[6..8].
void ExpectAxes(const FixedMatrix& want) {
  for (int i = 0; i < 9; i++) EXPECT_EQ(CameraAxes.m[i], want.m[i]) << "element " << i;
}

// The camera functions work on globals, so each test gets a fresh camera_ behind CurrentView, an
// 800 x 600 screen and no key held. TearDown has to put CurrentView back, because camera_ dies
// with the test object and the pointer would dangle.
class CameraTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildTrigTables(); }
  void SetUp() override {
    // Saved before CameraInit, which makes CurrentView point at camera_.
    previous_ = CurrentView;
    savedWidth_ = ScreenWidth;
    savedHeight_ = ScreenHeight;
    savedFov_ = FovScale;
    // Screen size and FovScale come before CameraInit, since the start viewport is derived from
    // them: centre 400, horizon 300, focal length 400.
    ScreenWidth = 800;
    ScreenHeight = 600;
    FovScale = 2.0f;  // a 90 degree horizontal view
    camera_ = Camera{};
    FixedVec sun{0, 0, M};
    // Looking along +y (dir points back to the eye).
    CameraInit(&camera_, FixedVec{0, 0, 0}, FixedVec{0, -M, 0}, M, 10 * M, sun);
    UpdateCameraMatrix();
    FreeCameraMode = 0;
    FreeCameraZoom = M;
    for (uint8_t& k : KeyState) k = 0;
  }
  void TearDown() override {
    CurrentView = previous_;
    ScreenWidth = savedWidth_;
    ScreenHeight = savedHeight_;
    FovScale = savedFov_;
    for (uint8_t& k : KeyState) k = 0;
    FreeCameraMode = 0;
  }
  Camera camera_{};
  Camera* previous_ = nullptr;
  int32_t savedWidth_ = 0, savedHeight_ = 0;
  float savedFov_ = 1.0f;
};

// Angles count 65536 to a full turn, so heading 0xE800 is 326.25 degrees and pitch 0x0C00 is
// 16.875. The distance 0x1900000 equals 400 * M.
TEST_F(CameraTest, InitSetsTheStartValues) {
  EXPECT_EQ(CurrentView, &camera_);
  EXPECT_EQ(camera_.heading, 0xE800);
  EXPECT_EQ(camera_.pitch, 0x0C00);
  EXPECT_EQ(camera_.distanceValue, 0x1900000);
  EXPECT_FLOAT_EQ(camera_.lightSchemeValue, 0.3f);
  EXPECT_EQ(camera_.sunRed, 255);
  EXPECT_EQ(camera_.sunDirection.z, M);
}

TEST_F(CameraTest, AxesFromTheDirectionAndStraightDownKeepsThem) {
  // Looking along +y: right is +x, up is +z, forward is +y.
  FixedMatrix want{{M, 0, 0, 0, 0, M, 0, M, 0}};
  ExpectAxes(want);
  // A vertical dir has no horizontal part from which a right axis could be derived, so the axes of
  // the last update must stay as they are.
  camera_.dir = FixedVec{0, 0, M};  // straight down
  UpdateCameraMatrix();
  ExpectAxes(want);
  camera_.dir = FixedVec{0, 0, -M};  // straight up
  UpdateCameraMatrix();
  ExpectAxes(want);
  // From heading and pitch: heading 0, pitch 0 gives dir +y (looking along -y).
  camera_.heading = 0;
  camera_.pitch = 0;
  UpdateCameraDirection();
  EXPECT_EQ(camera_.dir.x, 0);
  EXPECT_EQ(camera_.dir.y, M);
  UpdateCameraMatrix();
  EXPECT_EQ(CameraAxes.m[0], -M);  // right is -x
  EXPECT_EQ(CameraAxes.m[7], -M);  // forward is -y
  // A quarter turn of heading turns dir a quarter turn about z.
  camera_.heading = 16384;
  UpdateCameraDirection();
  // Only the size is checked, not the side to which dir turns; the tolerance of 2 units allows for
  // rounding.
  EXPECT_NEAR(std::abs(camera_.dir.x), M, 2);
  EXPECT_NEAR(camera_.dir.y, 0, 2);
  EXPECT_EQ(camera_.zoom, FreeCameraZoom);
}

// The vertical scale follows from the shape of the screen: 2 * 600 / 800 = 1.5. A viewport without
// width or height, or a zero field of view, must leave the earlier projection in force.
TEST_F(CameraTest, ViewportFieldsAndBadViewportsKeepTheProjection) {
  EXPECT_EQ(camera_.projectionScale, 2 * M);
  EXPECT_EQ(camera_.verticalProjectionScale, 3 * M / 2);
  EXPECT_EQ(camera_.focalLength, 400);
  EXPECT_EQ(camera_.centreX, 400);
  EXPECT_EQ(camera_.horizonY, 300);
  EXPECT_EQ(ViewTop, 0);
  EXPECT_EQ(ViewBottom, 600);
  EXPECT_EQ(camera_.upView.y, M);  // world up is view up
  SetViewport(10, 10, 10, 300, 5, 5);  // zero width
  SetViewport(10, 10, 300, 10, 5, 5);  // zero height
  FovScale = 0.0f;
  // The rectangle itself is good here, so only the zero FovScale can cause the refusal. Had it
  // been accepted, centreX would be 200 and not 400.
  SetViewport(0, 0, 400, 300, 200, 150);
  EXPECT_EQ(camera_.projectionScale, 2 * M);
  EXPECT_EQ(camera_.centreX, 400);
}

TEST_F(CameraTest, ACameraWithItsOwnFieldOfViewProjectsWithIt) {
  // A field of view other than zero takes the place of FovScale. Half of 0.5 gives a half view
  // width of 0.25, and half the 400 pixel viewport over that gives the focal length: 200 / 0.25 =
  // 800.
  camera_.fieldOfView = 0.5f;  // a track camera's
  SetViewport(0, 0, 400, 300, 200, 150);
  EXPECT_EQ(camera_.projectionScale, M / 2);
  EXPECT_EQ(camera_.focalLength, 800);
  EXPECT_FLOAT_EQ(camera_.halfViewWidth, 0.25f);
  camera_.fieldOfView = 0.0f;  // back to FovScale
  SetViewport(0, 0, 400, 300, 200, 150);
  EXPECT_EQ(camera_.projectionScale, 2 * M);
}

// Centres are in view space: x right, y up, z forward. The result is 0 for wholly inside, 256 for
// outside, otherwise the bits of the planes crossed: 1 near, 4 left, 8 right, 16 upper, 32 lower.
// At 10 m depth the view reaches 10 m sideways and 7.5 m up and down, so those centres lie exactly
// on a plane. Past 8192 m the centre alone decides, even where a 5000 m radius reaches back into
// view.
TEST_F(CameraTest, FrustumTestSphere) {
  struct Case {
    FixedVec centre;
    Fixed radius;
    int want;
    const char* what;
  } cases[] = {
      {{0, 0, 10 * M}, M, 0, "wholly inside"},
      {{-10 * M, 0, 10 * M}, M, 4, "crossing the left plane only"},
      {{10 * M, 0, 10 * M}, M, 8, "crossing the right plane only"},
      {{0, -15 * M / 2, 10 * M}, M, 32, "crossing the lower plane only"},
      {{0, 15 * M / 2, 10 * M}, M, 16, "crossing the upper plane only"},
      {{-30 * M, 0, 10 * M}, M, 256, "wholly left"},
      {{0, 0, 8193 * M}, 5000 * M, 256, "centre beyond 8192 m"},
      {{0, 0, 8000 * M}, 500 * M, 0, "the far plane bit is never set"},
      {{0, 0, M / 10}, M / 10, 256, "just behind the near plane"},
      {{0, 0, M * 3 / 10}, M / 10, 1, "crossing the near plane"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrustumTestSphere(c.centre, c.radius), c.want) << c.what;
}

// Screen coordinates run from -1 to 1 with y downwards. At 8 m the edges lie 8 m sideways and 6 m
// up or down. Left and top edges count as on the screen, right and bottom ones do not, though
// their coordinates are still written.
TEST_F(CameraTest, ProjectToScreenEdges) {
  struct Case {
    FixedVec point;  // world: x right, y forward, z up here
    int want;
    float sx, sy;
    const char* what;
  } cases[] = {
      {{0, 8 * M, 0}, 1, 0.0f, 0.0f, "centre"},
      {{8 * M, 8 * M, 0}, 0, 1.0f, 0.0f, "right edge"},
      {{-8 * M, 8 * M, 0}, 1, -1.0f, 0.0f, "left edge"},
      {{0, 8 * M, -6 * M}, 0, 0.0f, 1.0f, "bottom edge"},
      {{0, 8 * M, 6 * M}, 1, 0.0f, -1.0f, "top edge"},
  };
  for (const Case& c : cases) {
    float sx = 9, sy = 9;
    EXPECT_EQ(ProjectToScreen(c.point, &sx, &sy), c.want) << c.what;
    EXPECT_FLOAT_EQ(sx, c.sx) << c.what;
    EXPECT_FLOAT_EQ(sy, c.sy) << c.what;
  }
  float sx = 9, sy = 9;
  // A point this near is refused before anything is written, so sx keeps the 9 it was given.
  EXPECT_EQ(ProjectToScreen(FixedVec{0, M / 5, 0}, &sx, &sy), 0);  // nearer than 0.25 m
  EXPECT_FLOAT_EQ(sx, 9.0f);
}

// Thirty steps of 0.01 make up the 0.3 duration. The last one must land exactly on the target with
// rate 0, whatever rounding the summed steps carry.
TEST(SmoothValue, ReachesTheTargetAtTAndRetargetsWithoutAJump) {
  SmoothValue v;
  StartSmoothMove(&v, 10.0f, 0.3f);
  float last = 0.0f;
  for (int i = 0; i < 29; i++) {
    StepSmoothValue(&v, 0.01f);
    EXPECT_GE(v.value, last - 1e-4f);  // no overshoot backwards from rest
    last = v.value;
  }
  EXPECT_NEAR(v.rate, 0.0f, 1.0f);  // nearly at rest just before T (peak about 60)
  StepSmoothValue(&v, 0.01f);
  EXPECT_FLOAT_EQ(v.value, 10.0f);
  EXPECT_FLOAT_EQ(v.rate, 0.0f);
  EXPECT_FLOAT_EQ(v.elapsed, v.duration);
  // Stepping on after the end must not carry the value past its target.
  StepSmoothValue(&v, 1.0f);
  EXPECT_FLOAT_EQ(v.value, 10.0f);
  // Retarget half way: value and rate carry on.
  StartSmoothMove(&v, 0.0f, 0.3f);
  for (int i = 0; i < 15; i++) StepSmoothValue(&v, 0.01f);
  float value = v.value, rate = v.rate;
  // Makes sure the value is really moving; with a rate near zero the checks for a jump below would
  // prove nothing.
  EXPECT_LT(rate, -1.0f);
  StartSmoothMove(&v, 20.0f, 0.3f);
  EXPECT_FLOAT_EQ(v.value, value);
  EXPECT_FLOAT_EQ(v.rate, rate);
  StepSmoothValue(&v, 0.001f);
  // Near the peak rate of about 60, a move begun again from rest would be off by about 0.06, far
  // beyond this tolerance.
  EXPECT_NEAR(v.value, value + rate * 0.001f, 5e-3f);  // no jump
}

// The order matters: reset, move the camera, then retarget. Retargeting takes the moved camera as
// the goal and sets the camera back to where the motion stands; stepping advances the motion, and
// ApplyCameraMotion writes it to the camera.
TEST_F(CameraTest, CameraMotionFollowsTheCamera) {
  ResetCameraMotion();
  CfgEditorSoft = 0.3f;
  FixedVec before = camera_.position;
  camera_.position.x += 10 * M;
  RetargetCameraMotion();
  EXPECT_EQ(camera_.position.x, before.x);  // the camera starts where the axes are
  FixedVec target, dir;
  // The goal is reported as 10 m although camera_.position has already been set back to the start.
  GetCameraTarget(&target, &dir);
  EXPECT_EQ(target.x, 10 * M);
  for (int i = 0; i < 30; i++) StepCameraMotion(0.01f);
  ApplyCameraMotion();
  EXPECT_EQ(camera_.position.x, 10 * M);
  EXPECT_FLOAT_EQ(GetCameraVelocity().x, 0.0f);
  FreeCameraMode = 2;  // free flight: the camera's own place
  camera_.position.x = 3 * M;
  GetCameraTarget(&target, &dir);
  EXPECT_EQ(target.x, 3 * M);
}

// One pixel of mouse travel turns the heading by 36 units: 65530 + 36 - 65536 = 30. The pitch
// limit 15474 is about 85 degrees, which keeps the view short of vertical.
TEST_F(CameraTest, MouseTurnsWithWrapAndClamp) {
  CfgScreenOptions = 0;
  camera_.heading = 65530;
  camera_.pitch = 15000;
  MouseCamera(CameraMouseState{0, 0, 1, -100, 0, 1});
  EXPECT_EQ(camera_.heading, 30);     // wraps modulo 65536
  EXPECT_EQ(camera_.pitch, 15474);    // stops at the clamp
  MouseCamera(CameraMouseState{0, 0, 0, 2000, 0, 1});
  EXPECT_EQ(camera_.pitch, -15474);
  // In mode 1 the lower pitch limit is 8192, an eighth of a turn, so a pitch of -15474 is lifted
  // to it although the mouse pushes further down.
  FreeCameraMode = 1;
  MouseCamera(CameraMouseState{0, 0, 0, 10, 0, 1});
  EXPECT_EQ(camera_.pitch, 8192);
  CfgScreenOptions = 16;  // turned the other way
  MouseCamera(CameraMouseState{0, 0, 1, 0, 0, 1});
  EXPECT_EQ(camera_.heading, static_cast<uint16_t>(30 - 36));
}

TEST_F(CameraTest, PickingAPointOnTheGround) {
  FreeCameraMode = 2;
  camera_.position = FixedVec{0, 0, 10 * M};
  camera_.dir = FixedVec{0, M * 6 / 10, M * 8 / 10};  // looking down towards -y
  CameraMouse = CameraMouseState{400, 300, 0, 0, 0, 0};
  FixedVec out{};
  ASSERT_EQ(PickPoint(&out), 1);
  EXPECT_NEAR(out.x, 0, 2);
  EXPECT_NEAR(out.y, -15 * M / 2, 8);
  EXPECT_EQ(out.z, 0);
  ASSERT_EQ(PickPointAtHeight(&out, 2 * M), 1);
  EXPECT_NEAR(out.y, -6 * M, 8);
  EXPECT_EQ(out.z, 2 * M);
  camera_.dir = FixedVec{0, M, 0};  // level: the top of the screen looks up
  // The top row looks 0.75 up for each metre forward, so from a level camera the ray never comes
  // down to the ground and the pick fails.
  CameraMouse = CameraMouseState{400, 0, 0, 0, 0, 0};
  EXPECT_EQ(PickPoint(&out), 0);
}

TEST_F(CameraTest, PanKeepsThePickedGroundUnderTheMouse) {
  FreeCameraMode = 2;
  camera_.position = FixedVec{0, 0, 10 * M};
  camera_.dir = FixedVec{0, M * 6 / 10, M * 8 / 10};
  CameraMouseState before{400, 300, 0, 0, 0, 0};
  CameraMouse = before;
  FixedVec under{};
  ASSERT_EQ(PickPoint(&under), 1);
  // The state carries the new position together with the 40 pixels moved. At 12.5 m along the ray
  // and focal length 400 that is a sideways shift of 12.5 * 40 / 400 = 1.25 m.
  MouseCamera(CameraMouseState{440, 300, 40, 0, 1, 0});
  // The ground point first under (400, 300) is now under (440, 300).
  CameraMouse = CameraMouseState{440, 300, 0, 0, 0, 0};
  FixedVec now{};
  ASSERT_EQ(PickPoint(&now), 1);
  EXPECT_NEAR(now.x, under.x, 16);
  EXPECT_NEAR(now.y, under.y, 16);
}

TEST_F(CameraTest, KeysMoveAlongTheHorizontalViewAndChangeTheSpeed) {
  FreeCameraMode = 2;
  // A frame of one second makes the distance moved equal to the speed: 10 * M per second gives 10
  // m.
  FrameMs = 1000;
  camera_.position = FixedVec{0, 0, 0};
  camera_.dir = FixedVec{0, -M, 0};  // looking along +y
  Fixed speed = 10 * M;
  KeyState[VK_UP] = 1;
  KeyboardCamera(KeyState, &speed);
  EXPECT_EQ(camera_.position.y, 10 * M);
  EXPECT_EQ(camera_.position.x, 0);
  KeyState[VK_UP] = 0;
  // One second of this key multiplies the speed by four. The new value is kept through the
  // pointer, so the next arrow key moves 40 m.
  KeyState[VK_PRIOR] = 1;
  KeyboardCamera(KeyState, &speed);
  EXPECT_EQ(speed, 40 * M);
  EXPECT_EQ(camera_.position.y, 10 * M);  // no arrow: no move
  KeyState[VK_PRIOR] = 0;
  KeyState[VK_RIGHT] = 1;
  KeyboardCamera(KeyState, &speed);
  EXPECT_EQ(camera_.position.x, 40 * M);
}

}  // namespace
