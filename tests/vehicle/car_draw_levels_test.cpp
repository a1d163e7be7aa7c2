// Which model instance Car::Draw shows, on the local car of a headless race
// on the sample track: the driver's seat takes the interior (the body
// triangles that belong to no level of detail), the outside views a level
// of detail; and in multiplayer which cars are marked near and which are
// not drawn.
#include <gtest/gtest.h>

#include "gfx/scene_choices.h"

#include "base/config.h"
#include "base/game_clock.h"
#include "gfx/camera.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/viewed_car.h"
#include "support/session_rig.h"
#include "vehicle/car.h"

namespace {

constexpr int32_t M = 65536;

class CarDrawLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.MakeRace(0);
    ASSERT_TRUE(rig_.LoadWorld());
    GameSession* game = rig_.Start();
    ASSERT_NE(game, nullptr);
    rig_.HoldStill();
    for (int i = 0; i < 5; ++i) rig_.Frame();
    car_ = game->viewedCar;
    ASSERT_NE(car_, nullptr);
    ASSERT_NE(car_->body, nullptr);
    saved_ = CurrentView;
    savedAxes_ = CameraAxes;
    savedLod_ = LodScale;
    LodScale = 1.0f;
    camera_.projectionScale = 2 * M;  // distance factor 1.0
    CurrentView = &camera_;
    CameraAxes = FixedMatrix{{M, 0, 0, 0, M, 0, 0, 0, M}};
  }
  void TearDown() override {
    CurrentView = saved_;
    CameraAxes = savedAxes_;
    LodScale = savedLod_;
    InMultiplayer = 0;
    ViewMode = savedViewMode_;
  }
  // The camera `metres` below the car, looking up at it (the view axes
  // are the world's).
  void StandOff(float metres) {
    camera_.position = car_->position;
    camera_.position.z -= static_cast<Fixed>(metres * M);
  }

  SessionRig rig_;
  Car* car_ = nullptr;
  Camera camera_{};
  Camera* saved_ = nullptr;
  FixedMatrix savedAxes_{};
  float savedLod_ = 1.0f;
  int savedViewMode_ = ViewMode;
};

TEST_F(CarDrawLevels, TheDriversSeatShowsTheInteriorLevel) {
  Object3D* body = car_->body;
  StandOff(3.0f);
  car_->Draw(2);
  ASSERT_EQ(car_->interiorInstance, 0);
  const int outside = car_->meshObject->triangleCount;
  ASSERT_GT(outside, 0);
  // The sample body's cockpit belongs to no level: the seat shows it.
  int cockpit = 0;
  for (int t = 0; t < body->triangleCount; ++t) cockpit += body->triangles[t].level == 0xFF;
  ASSERT_GT(cockpit, 0);
  car_->Draw(1);
  EXPECT_EQ(car_->interiorInstance, 1);
  EXPECT_EQ(car_->instanceLevel, -1);
  EXPECT_EQ(car_->meshObject->triangleCount, cockpit);
  car_->Draw(2);
  EXPECT_EQ(car_->interiorInstance, 0);
  EXPECT_EQ(car_->meshObject->triangleCount, outside);
  // Without its cockpit (those triangles moved to a level that is never
  // built) the body is seen from the seat as from outside, at its nearest
  // level.
  for (int t = 0; t < body->triangleCount; ++t)
    if (body->triangles[t].level == 0xFF) body->triangles[t].level = 3;
  car_->Draw(1);
  EXPECT_EQ(car_->interiorInstance, 0);
  EXPECT_EQ(car_->instanceLevel, 0);
  EXPECT_EQ(car_->meshObject->triangleCount, outside);
  // The nearest level's triangles made the interior: now the seat shows
  // them, and the outside view goes back to a level without them.
  for (int t = 0; t < body->triangleCount; ++t)
    if (body->triangles[t].level == 0) body->triangles[t].level = 0xFF;
  car_->BuildModelInstance(0);
  EXPECT_EQ(car_->meshObject->triangleCount, 0) << "level 0 is empty now";
  car_->Draw(1);
  EXPECT_EQ(car_->interiorInstance, 1);
  EXPECT_EQ(car_->meshObject->triangleCount, outside) << "the same triangles at the interior level";
  car_->Draw(2);
  EXPECT_EQ(car_->interiorInstance, 0) << "the outside view rebuilds its level";
}

TEST_F(CarDrawLevels, MultiplayerMarksTheNearCarsAndSkipsThoseOutOfCollision) {
  const int32_t savedSpeedup = CfgMPSpeedup;
  const float savedDistance = CfgMPDrawDist;
  CfgMPDrawDist = 50.0f;
  struct Case {
    const char* what;
    int multiplayer, speedup, detached;
    float metres;
    int near;
  } cases[] = {
      {"not multiplayer", 0, 1, 0, 10.0f, 0},
      {"within the draw distance", 1, 1, 0, 40.0f, 1},
      {"beyond it", 1, 1, 0, 60.0f, 0},
      {"beyond it, speed-up off", 1, 0, 0, 60.0f, 1},
      {"beyond it, camera detached", 1, 1, 1, 60.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InMultiplayer = c.multiplayer;
    CfgMPSpeedup = c.speedup;
    ViewMode = c.detached ? 2 : 0;  // the trackside cameras are not on the car
    StandOff(c.metres);
    car_->nearFlag = 0;
    car_->collides = 1;
    car_->Draw(1);
    EXPECT_EQ(car_->nearFlag, c.near);
  }
  // Out of collision the car is not drawn: its instance stays as it was.
  for (int t = 0; t < car_->body->triangleCount; ++t)  // a body with an interior
    if (car_->body->triangles[t].level == 0) car_->body->triangles[t].level = 0xFF;
  InMultiplayer = 1;
  StandOff(3.0f);
  car_->BuildModelInstance(0);
  car_->collides = 0;
  car_->Draw(1);
  EXPECT_EQ(car_->interiorInstance, 0) << "nothing built, nothing drawn";
  car_->collides = 1;
  car_->Draw(1);
  EXPECT_EQ(car_->interiorInstance, 1) << "in collision it is";
  CfgMPSpeedup = savedSpeedup;
  CfgMPDrawDist = savedDistance;
}

}  // namespace
