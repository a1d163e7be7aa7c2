// Trackside cameras turned into the view: where the eye stands, where it
// looks, its zoom and its field of view for each kind of camera.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/camera.h"
#include "world/track_camera.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

class TrackCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentView;
    CurrentView = &view_;
    view_.dir = {0, 0, M};
    view_.zoom = 7 * M;
  }
  void TearDown() override { CurrentView = saved_; }

  // A camera at (0, 0) with its eye 10 m up; returns its object index.
  int AddCamera(int32_t flags) {
    const FixedVec p = {0, 0, 0};
    CameraObject* c = Add(&world_, new CameraObject(&p));
    c->flags = flags;
    c->height = 10.0f;
    c->heading = 0.5f;
    c->pitch = -0.25f;
    c->fov = 0.8f;
    c->nearFov = 1.2f;
    c->nearDistance = 20.0f;
    c->farDistance = 120.0f;
    return world_.objectCount - 1;
  }

  World world_;
  Camera view_{};
  Camera* saved_ = nullptr;
};

TEST_F(TrackCamera, EachKindPlacesZoomsAndAims) {
  struct Case {
    const char* what;
    int32_t flags;
    double targetX;  // m along x, target 10 m up (level with the eye)
    float fov;
    int32_t aimed;
    Fixed zoom;      // 0: the distance to the target
  } cases[] = {
      {"aimed, neither zoom flag", 0, 60.0, 0.8f, 0, 0},
      {"fixed zoom", CAM_FIXED_ZOOM, 60.0, 0.8f, 1, M},
      {"zoom by distance, near", CAM_ZOOM_BY_DISTANCE, 5.0, 1.2f, 1, M},
      {"zoom by distance, at the near distance", CAM_ZOOM_BY_DISTANCE, 20.0, 1.2f, 1, M},
      {"zoom by distance, blend", CAM_ZOOM_BY_DISTANCE, 70.0, 1.0f, 1, M},
      {"zoom by distance, far", CAM_ZOOM_BY_DISTANCE, 500.0, 0.8f, 1, M},
      {"fixed zoom wins over zoom by distance", CAM_FIXED_ZOOM | CAM_ZOOM_BY_DISTANCE, 5.0, 0.8f, 1, M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int index = AddCamera(c.flags);
    const FixedVec target = {static_cast<Fixed>(c.targetX * M), 0, 10 * M};
    float fov = 0.0f;
    int32_t aimed = -1;
    ASSERT_EQ(world_.ApplyTrackCamera(&target, index, &fov, &aimed), 1);
    EXPECT_EQ(view_.position.x, 0);
    EXPECT_EQ(view_.position.y, 0);
    EXPECT_EQ(view_.position.z, 10 * M) << "the eye at the camera's height";
    EXPECT_NEAR(fov, c.fov, 1e-5f);
    EXPECT_EQ(aimed, c.aimed);
    EXPECT_EQ(view_.zoom, c.zoom ? c.zoom : static_cast<Fixed>(c.targetX * M));
    // dir points from the target back to the eye: along -x.
    EXPECT_EQ(view_.dir.x, -M);
    EXPECT_EQ(view_.dir.y, 0);
    EXPECT_EQ(view_.dir.z, 0);
  }
}

TEST_F(TrackCamera, FixedAnglesKeepTheCamerasHeadingAndPitch) {
  const int index = AddCamera(CAM_FIXED_ANGLES | CAM_ZOOM_BY_DISTANCE);
  const FixedVec target = {60 * M, 0, 0};
  float fov = 0.0f;
  int32_t aimed = 0;
  ASSERT_EQ(world_.ApplyTrackCamera(&target, index, &fov, &aimed), 1);
  EXPECT_EQ(aimed, 1);
  EXPECT_FLOAT_EQ(fov, 0.8f) << "no zoom by distance with fixed angles";
  EXPECT_EQ(view_.zoom, M);
  EXPECT_EQ(view_.position.z, 10 * M);
  // The view's angles are the camera's (1/65536 of a turn), and dir is
  // what the free view makes of them: the target plays no part.
  EXPECT_EQ(view_.heading, static_cast<uint16_t>(std::lround(0.5 * 65536 / (2 * M_PI))));
  EXPECT_EQ(view_.pitch, static_cast<int16_t>(std::lround(-0.25 * 65536 / (2 * M_PI))));
  FixedMatrix turn;
  RotationZX(&turn, view_.heading, view_.pitch);
  FixedVec dir;
  MulMatrixVec(&turn, &UnitY, &dir);
  EXPECT_EQ(view_.dir.x, dir.x);
  EXPECT_EQ(view_.dir.y, dir.y);
  EXPECT_EQ(view_.dir.z, dir.z);
}

TEST_F(TrackCamera, AboveTheTargetTheDirectionStays) {
  const int index = AddCamera(0);
  float fov = 0.0f;
  int32_t aimed = 0;
  // 1 m across and 30 m below: 1 < 30 / 16, the direction is kept.
  FixedVec below = {M, 0, -20 * M};
  ASSERT_EQ(world_.ApplyTrackCamera(&below, index, &fov, &aimed), 1);
  EXPECT_EQ(view_.dir.z, M);
  EXPECT_EQ(view_.zoom, static_cast<Fixed>(std::lround(std::sqrt(1.0 + 900.0) * M)));
  // 2 m across: past the limit, the view turns to the target.
  below.x = 2 * M;
  ASSERT_EQ(world_.ApplyTrackCamera(&below, index, &fov, &aimed), 1);
  EXPECT_LT(view_.dir.x, 0);
  EXPECT_GT(view_.dir.z, 60000);
}

TEST_F(TrackCamera, TheFieldOfViewNeverFallsBelowTheLimit) {
  const int index = AddCamera(CAM_ZOOM_BY_DISTANCE);
  auto* camera = static_cast<CameraObject*>(world_.objects[index]);
  camera->nearFov = 0.0f;
  camera->fov = -1.0f;
  for (float d : {1.0f, 70.0f, 500.0f}) EXPECT_FLOAT_EQ(TrackCameraFov(*camera, d), TRACK_CAMERA_MIN_FOV) << d;
  // A zoom range without length does not divide by zero.
  camera->fov = 0.9f;
  camera->nearFov = 1.1f;
  camera->nearDistance = camera->farDistance = 50.0f;
  EXPECT_FLOAT_EQ(TrackCameraFov(*camera, 50.0f), 0.9f);
  EXPECT_FLOAT_EQ(TrackCameraFov(*camera, 49.0f), 1.1f);
  const FixedVec target = {50 * M, 0, 10 * M};
  float fov = 0.0f;
  int32_t aimed = 0;
  ASSERT_EQ(world_.ApplyTrackCamera(&target, index, &fov, &aimed), 1);
  EXPECT_FLOAT_EQ(fov, 0.9f);
}

TEST_F(TrackCamera, AnIndexThatNamesNoCameraChangesNothing) {
  AddCamera(0);
  const FixedVec p = {0, 0, 0};
  Add(&world_, new StartGrid(&p));
  const FixedVec target = {60 * M, 0, 0};
  float fov = 0.5f;
  int32_t aimed = 7;
  for (int index : {-1, 1, 2, 100000}) {
    EXPECT_EQ(world_.ApplyTrackCamera(&target, index, &fov, &aimed), 0) << index;
    EXPECT_EQ(view_.zoom, 7 * M);
    EXPECT_FLOAT_EQ(fov, 0.5f);
    EXPECT_EQ(aimed, 7);
  }
}

}  // namespace
