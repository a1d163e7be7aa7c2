// The view modes on the local car of a headless race on the sample track:
// the display modes they push, the chase and high views behind the car, a
// chase camera above its target that stays put, the TV view, the driver's
// eye inside the car, the mirror looking back, and the camera without a car.
#include <gtest/gtest.h>

#include <cmath>

#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/scene/camera_cockpit.h"
#include "gfx/display_mode_stack.h"
#include "gfx/scene_choices.h"
#include "gfx/scene/view_mode_apply.h"
#include "gfx/scene/view_mode_camera.h"
#include "gfx/view_mode_camera_views.h"
#include "race/game_session.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/camera_object_record.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

// A double, so that dividing fixed-point values by it keeps the fraction.
constexpr double M = 65536.0;

// Runs a real session on the sample track and points CurrentView at DefaultCamera, so a test can
// apply a mode, update the camera and read the result from camera_. The view settings are globals,
// so they are saved before they are changed and restored afterwards.
class ViewModes : public ::testing::Test {
 protected:
  void SetUp() override {
    savedView_ = CurrentView;
    savedFov_ = FovScale;
    saved_[0] = CfgTiltPerG, saved_[1] = CfgRightShift, saved_[2] = CfgForwardShift, saved_[3] = CfgVerticalShift;
    // With tilt and shifts at zero, the eye positions expected below need no terms for them.
    CfgTiltPerG = CfgRightShift = CfgForwardShift = CfgVerticalShift = 0.0f;
    chase_[0] = CfgViewDistance, chase_[1] = CfgViewHeight, chase_[2] = CfgViewAngle;
    CfgViewDistance = 5.0f, CfgViewHeight = 0.3f, CfgViewAngle = 0.26f;
    FovScale = 1.2f;
    savedDefault_ = DefaultCamera;  // each race frame starts from the default view
    // camera_ is a reference to DefaultCamera, so this resets the default camera itself. The copy
    // on the line above has to be taken first.
    camera_ = Camera{};
    CurrentView = &camera_;
    rig_.MakeRace(0);
    ASSERT_TRUE(rig_.LoadWorld());
    game_ = rig_.Start();
    ASSERT_NE(game_, nullptr);
    rig_.HoldStill();
    for (int i = 0; i < 40; ++i) rig_.Frame();
    car_ = game_->viewedCar;
    ASSERT_NE(car_, nullptr);
  }
  void TearDown() override {
    CfgTiltPerG = saved_[0], CfgRightShift = saved_[1], CfgForwardShift = saved_[2], CfgVerticalShift = saved_[3];
    CfgViewDistance = chase_[0], CfgViewHeight = chase_[1], CfgViewAngle = chase_[2];
    FovScale = savedFov_;
    CurrentView = savedView_;
    DefaultCamera = savedDefault_;
  }
  // The camera's offset from the car in car axes (m).
  FloatVec InCarAxes() const {
    // The subtraction is done in world axes, and the result is turned into car axes below.
    const double d[3] = {(camera_.position.x - car_->position.x) / M, (camera_.position.y - car_->position.y) / M,
                         (camera_.position.z - car_->position.z) / M};
    // The columns of this matrix are the car's axes in the world: 0, 3, 6 to the side, 1, 4, 7
    // forward and 2, 5, 8 up. A dot product with each column gives the offset along that axis, so
    // a camera behind the car has a negative y.
    const float* m = car_->orientation.m;
    FloatVec out;
    out.x = static_cast<float>(m[0] * d[0] + m[3] * d[1] + m[6] * d[2]);
    out.y = static_cast<float>(m[1] * d[0] + m[4] * d[1] + m[7] * d[2]);
    out.z = static_cast<float>(m[2] * d[0] + m[5] * d[1] + m[8] * d[2]);
    return out;
  }
  // The view's forward row . the car's forward axis.
  double ForwardAlongCar() const {
    // Elements 6 to 8 of CameraAxes are fixed point and the car's matrix is float, so one division
    // by M leaves a cosine: 1 when looking straight ahead, -1 when looking straight back.
    const float* m = car_->orientation.m;
    return (CameraAxes.m[6] * m[1] + CameraAxes.m[7] * m[4] + CameraAxes.m[8] * m[7]) / M;
  }
  // The chase view follows the smoothed position, not car_->position. It is held in metres and
  // rounded here to the nearest fixed-point step.
  FixedVec Target() const {
    return {static_cast<Fixed>(std::lround(car_->viewSmoothing[0].value * M)),
            static_cast<Fixed>(std::lround(car_->viewSmoothing[1].value * M)),
            static_cast<Fixed>(std::lround(car_->viewSmoothing[2].value * M))};
  }
  int Top() const { return DisplayModeStack[DisplayModeDepth]; }

  SessionRig rig_;
  GameSession* game_ = nullptr;
  Car* car_ = nullptr;
  // Being a reference, it shows whatever the session writes to DefaultCamera.
  Camera& camera_ = DefaultCamera;
  Camera savedDefault_{};
  Camera* savedView_ = nullptr;
  float savedFov_ = 1.0f;
  float saved_[4] = {};
  float chase_[3] = {};
};

TEST_F(ViewModes, TheChaseAndHighViewsSitBehindTheCarAndTheInCarViewsPushTheirMode) {
  ApplyViewMode(game_, 0);
  // The base depth: the in-car views must add exactly one to it, and leaving them must return to
  // it.
  const int depth = DisplayModeDepth;
  EXPECT_EQ(Top(), 2);
  // The chase view starts 1 m behind the car at its height.
  const FloatVec start = InCarAxes();
  EXPECT_NEAR(start.y, -1.0f, 0.02f);
  EXPECT_NEAR(start.x, 0.0f, 0.02f);

  // The heights are above the raised target. Mode 0 gives sin(0.26) x 5, about 1.29 m. Mode 1
  // looks down from 60 m up and 10 m back, so its forward part is only about 10 / 60.8 = 0.16,
  // which is why its limit is 0.1.
  const struct {
    int mode;
    double distance, height, ahead;  // ahead: the least forward . the car's forward axis
  } views[] = {{0, CfgViewDistance, std::sin(CfgViewAngle) * CfgViewDistance, 0.9}, {1, 10.0, 60.0, 0.1}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.mode);
    ApplyViewMode(game_, v.mode);
    UpdateViewCamera(game_);
    FixedVec target = Target();
    // The chase aims CfgViewHeight above the smoothed position, so heights are measured from
    // there.
    target.z += static_cast<Fixed>(std::lround(CfgViewHeight * M));
    const double dx = (camera_.position.x - target.x) / M, dy = (camera_.position.y - target.y) / M;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), v.distance, 0.01);
    EXPECT_NEAR((camera_.position.z - target.z) / M, v.height, 0.01);
    EXPECT_LT(InCarAxes().y, 0.0f) << "behind the car";
    EXPECT_GT(ForwardAlongCar(), v.ahead) << "looking ahead past the car";
    // The zoom holds the horizontal distance in fixed point: 5 m is 327680.
    EXPECT_EQ(camera_.zoom, static_cast<Fixed>(std::lround(v.distance * M)));
  }

  ApplyViewMode(game_, 3);
  EXPECT_EQ(ViewMode, 3);
  EXPECT_EQ(Top(), 3);
  EXPECT_EQ(DisplayModeDepth, depth + 1);
  EXPECT_TRUE(HaveCameraViews());
  EXPECT_EQ(CameraViewsCode[0], car_->carCode[0]);
  // Nonzero angles are planted so that keeping them and clearing them can be told apart. Applying
  // mode 3 again must leave them; changing to mode 4 must zero them.
  game_->viewAnglesHeld = 1;
  game_->viewAngles[0] = 0.5f;
  ApplyViewMode(game_, 3);
  EXPECT_EQ(game_->viewAnglesHeld, 1) << "the same in-car view keeps the held angles";
  EXPECT_EQ(DisplayModeDepth, depth + 1);
  ApplyViewMode(game_, 4);
  EXPECT_EQ(DisplayModeDepth, depth + 1) << "one in-car mode at a time";
  EXPECT_EQ(game_->viewAnglesHeld, 0) << "another view releases them";
  EXPECT_EQ(game_->viewAngles[0], 0.0f);
  // Leaving the in-car views takes their display mode off the stack, and mode 2 is on top again.
  ApplyViewMode(game_, 2);
  EXPECT_EQ(DisplayModeDepth, depth);
  EXPECT_EQ(Top(), 2);
}

TEST_F(ViewModes, AChaseCameraStraightAboveItsTargetStaysWhereItIs) {
  ApplyViewMode(game_, 0);
  FixedVec target = Target();
  target.z += static_cast<Fixed>(std::lround(CfgViewHeight * M));
  // Half a metre to the side at 20 m up is too near the vertical to give a reliable bearing, so
  // the update must leave the position alone.
  camera_.position = {target.x + 65536 / 2, target.y, target.z + 20 * 65536};
  const FixedVec above = camera_.position;
  UpdateViewCamera(game_);
  EXPECT_EQ(camera_.position.x, above.x);
  EXPECT_EQ(camera_.position.y, above.y);
  EXPECT_EQ(camera_.position.z, above.z);
}

TEST_F(ViewModes, TheDriversEyeLooksAheadAndTheMirrorBack) {
  ApplyViewMode(game_, 3);
  UpdateViewCamera(game_);
  const float h = game_->viewAngles[0];
  // c is 1 when looking ahead and falls to 0 at half a turn. The forward shift below is scaled by
  // 1 - c, so it vanishes at h = 0 and reaches 0.25 / 1.2 - 0.1, about 0.108 m, when looking back.
  const float c = 1.0f - std::fabs(h) / 3.14159265f;
  FloatVec eye = car_->driverFigure >= 0 ? car_->driverPosition : FloatVec{0, 0, 0};
  // A posed driver moves the eye, so the expected value has to come from the same pose. Without a
  // driver figure the eye starts from the origin.
  if (car_->driverFigure >= 0 && !CfgDisableAnimView && car_->driverPose) car_->PoseDriver(&eye);
  const FloatVec at = InCarAxes();
  // The eye is given in body coordinates and InCarAxes measures from the car's position, so
  // car_->centre is subtracted on each axis.
  EXPECT_NEAR(at.x, eye.x - h * 0.04f - car_->centre.x, 0.01f);
  EXPECT_NEAR(at.y, eye.y + (0.25f / FovScale - 0.1f) * (1.0f - c) - car_->centre.y, 0.01f);
  EXPECT_NEAR(at.z, eye.z + 0.01f - car_->centre.z, 0.01f);
  EXPECT_GT(ForwardAlongCar(), 0.9) << "the driver looks ahead";
  EXPECT_EQ(camera_.zoom, 65536);

  UpdateCockpitCamera(game_, 0, 1);
  const FloatVec back = InCarAxes();
  // The mirror camera sits on the body's centre line whatever the eye's x, one metre ahead of the
  // eye and 0.1 m above it.
  EXPECT_NEAR(back.x, -car_->centre.x, 0.01f);
  EXPECT_NEAR(back.y, eye.y + 1.0f - car_->centre.y, 0.01f);
  EXPECT_NEAR(back.z, eye.z + 0.1f - car_->centre.z, 0.01f);
  // A cosine below -0.99 is within about 8 degrees of straight back.
  EXPECT_LT(ForwardAlongCar(), -0.99) << "the mirror looks back";
}

TEST_F(ViewModes, TheCustomEyeDecidesHowTheCarIsDrawn) {
  ApplyViewMode(game_, 4);
  // These are set after ApplyViewMode, so that nothing the mode change does to CameraViews can
  // replace them.
  CameraViews.customViewKind = 2;
  CameraViews.customEyeX = 0.0f;
  CameraViews.customEyeForward = 0.0f;
  CameraViews.customEyeHeight = 0.0f;
  UpdateViewCamera(game_);
  EXPECT_EQ(game_->inCarDrawMode, 3) << "an eye inside the body";
  // One metre beyond the half width puts the eye outside the body, and the draw mode changes from
  // 3 to 2 at the next update.
  CameraViews.customEyeX = car_->halfWidth + 1.0f;
  UpdateViewCamera(game_);
  EXPECT_EQ(game_->inCarDrawMode, 2) << "an eye beside the car";
  EXPECT_NEAR(InCarAxes().x, car_->halfWidth + 1.0f - car_->centre.x, 0.01f);
  CameraViews.customViewKind = 1;
  UpdateViewCamera(game_);
  EXPECT_EQ(game_->inCarDrawMode, 0) << "kind 1 draws the car normally";
}

TEST_F(ViewModes, TheTvViewUsesATrackCameraOrFallsBackToTheChase) {
  ApplyViewMode(game_, 2);
  UpdateViewCamera(game_);
  TrackPath* path = CurrentWorld->currentPath;
  ASSERT_NE(path, nullptr);
  const int node = car_->follower.node;
  ASSERT_GE(node, 0);
  // The path node stores an index into the world's objects. The object must be known to be a
  // camera before the cast below.
  const int assigned = path->nodes[node].camera;
  ASSERT_EQ(game_->cameraIndex, assigned) << "the camera of the car's path node";
  ASSERT_TRUE(CurrentWorld->objects[assigned]->IsCamera());
  const auto* object = static_cast<CameraObject*>(CurrentWorld->objects[assigned]);
  EXPECT_EQ(camera_.position.x, object->x);
  EXPECT_EQ(camera_.position.y, object->y);
  EXPECT_EQ(game_->trackFallback, 0);
  // The view direction and the offset are both fixed point, so the product carries the scale twice
  // and is divided by M * M. The result is how many metres ahead of the camera the car lies,
  // counted in the horizontal plane.
  const double towardsCar = (static_cast<double>(CameraAxes.m[6]) * (car_->position.x - camera_.position.x) +
                             static_cast<double>(CameraAxes.m[7]) * (car_->position.y - camera_.position.y)) /
                            (M * M);
  EXPECT_GT(towardsCar, 0.0) << "aimed at the car";
  EXPECT_EQ(camera_.position.z, static_cast<Fixed>(std::lround(object->height * M))) << "the eye at its height";
  // The camera's field of view (kept in the game's zoom) is the projection's.
  EXPECT_GE(game_->zoom, 0.05f);
  // Either flag alone is enough for zoom mode 1.
  EXPECT_EQ(game_->zoomMode, object->flags & (CAM_FIXED_ZOOM | CAM_ZOOM_BY_DISTANCE) ? 1 : 0);
  EXPECT_EQ(camera_.fieldOfView, game_->zoom);

  // A node whose camera is not a camera object: the chase view stands in.
  path->nodes[node].camera = CurrentWorld->objectCount - 1;
  UpdateViewCamera(game_);
  // The path belongs to the loaded world, so the node gets its camera back as soon as the update
  // has run.
  path->nodes[node].camera = assigned;
  EXPECT_EQ(game_->cameraIndex, -1);
  EXPECT_EQ(game_->trackFallback, 1);
  EXPECT_EQ(camera_.fieldOfView, 0.0f) << "the chase view keeps the normal projection";
  // The chase keeps the camera's bearing from the car, at the chase distance.
  const FixedVec target = Target();
  // Only the horizontal distance is compared, so the target needs no height added here.
  const double dx = (camera_.position.x - target.x) / M, dy = (camera_.position.y - target.y) / M;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), CfgViewDistance, 0.01);

  // Without a car the camera covering the first start place shows it.
  SetViewedCar(game_, nullptr);
  // With no car there is no path node to look up, yet a camera must still be chosen, so the index
  // may not be -1.
  UpdateViewCamera(game_);
  EXPECT_GE(game_->cameraIndex, 0);
  SetViewedCar(game_, car_);
}

}  // namespace
