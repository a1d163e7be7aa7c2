// The generator's people: the human model, the car animations and the
// helmet load, fit each other and seat a driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "base/fixed_math.h"
#include "ui/message_list.h"
#include "gfx/camera.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/mesh_object.h"
#include "gfx/palette.h"
#include "gfx/object3d.h"
#include "support/temp_folder.h"
#include "support/triangle_counting_seam.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/driver_animation.h"
#include "vehicle/helmet.h"
#include "vehicle/human_model.h"

namespace {

// The generator runs once for the whole suite, while the human model is loaded and unloaded around
// each test, so the tests share the generated files but load the model afresh.
class HumanSampleDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    InitMathConstants();
    // Emptied before the load, so that a message count at the end of a test covers only what that
    // test and its load caused.
    ClearMessages();
    // A failed load is fatal here: gtest then skips the test body but still runs TearDown.
    ASSERT_EQ(HumanModel::Load(), 1);
  }
  void TearDown() override { HumanModel::Unload(); }

  static TempFolder* folder_;
};

TempFolder* HumanSampleDataTest::folder_ = nullptr;

TEST_F(HumanSampleDataTest, MaleAndFemaleBodiesWithTheirFigures) {
  ASSERT_EQ(HumanModel::bodyCount, 2);
  ASSERT_EQ(HumanModel::partCount, 4);
  EXPECT_EQ(HumanModel::figureCount, 9);  // 3 + 2 driver rows, 2 + 2 crowd rows
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(HumanModel::bodies[b].boxCount, 10);
    EXPECT_EQ(HumanModel::skeletons[b].boxCount, 16);
    // Sixteen boxes linked into one skeleton without loops take 15 joints, one fewer than the
    // boxes.
    EXPECT_EQ(HumanModel::skeletons[b].jointCount, 15);
    EXPECT_EQ(HumanModel::skeletons[b].word0 & SKELETON_WEARS_HELMET, SKELETON_WEARS_HELMET);
    EXPECT_EQ(HumanModel::bodies[b].anims[1].frameCount, 1);
    EXPECT_EQ(HumanModel::bodies[b].crowdPoseCount, 2);
  }
  // Head first: the head is the first bone and the highest at rest.
  EXPECT_GT(HumanModel::skeletons[0].boxes[0].position.z, HumanModel::skeletons[0].boxes[2].position.z);
  EXPECT_LT(HumanModel::skeletons[1].boxes[0].position.z, HumanModel::skeletons[0].boxes[0].position.z);
  // The driver rows come first, male 0 to 2 and female 3 to 4, so the last male driver is 2 and
  // the crowd rows start at 5.
  EXPECT_EQ(HumanModel::FindFirstFigure(HUMAN_BODY_MALE), 0);
  EXPECT_EQ(HumanModel::FindFirstFigure(HUMAN_BODY_FEMALE), 3);
  EXPECT_EQ(HumanModel::FindLastFigure(HUMAN_BODY_MALE), 2);
  for (int f = 0; f < HumanModel::figureCount; ++f) {
    EXPECT_GT(HumanModel::figures[f].meshes[0]->triangleCount, 0) << f;
    EXPECT_GT(HumanModel::figures[f].meshes[1]->triangleCount, 0) << f;
    // The third level is empty, yet its mesh must exist because the count is read through the
    // pointer.
    EXPECT_EQ(HumanModel::figures[f].meshes[2]->triangleCount, 0) << f;
  }
  EXPECT_EQ(HumanModel::figures[5].kind, HUMAN_PART_CROWD);
}

TEST_F(HumanSampleDataTest, EveryCarSeatsADriverAndPassengers) {
  for (const char* code : CarModelNames) {
    for (int figure : {0, 3}) {
      Car car;
      // At most 8 characters are copied, and a shorter name goes in without its terminating zero;
      // the rest of codeText keeps what the constructor left there.
      std::memcpy(car.codeText, code, std::strlen(code) < 8 ? std::strlen(code) : 8);
      car.driverFigure = figure;
      car.definitionFlags = CAR_FRONT_PASSENGER_SEAT | CAR_REAR_SEATS;
      car.driverPosition.x = 0.4f;
      car.setupPassengers = 0x9E;  // places 1-4: female, male, male, female
      car.LoadOccupantAnims();
      ASSERT_NE(car.driverPose, nullptr);
      EXPECT_EQ(car.driverAnim->frameCount, 5) << code;
      for (OccupantPose* p : car.passengers) EXPECT_NE(p, nullptr) << code;
      // Seated with the head at the eye point, turned to the wheel's lock.
      FloatVec head{};
      // With a lock of 0 both poses would use the same steering angle, and the hand check below
      // could not pass.
      if (car.maxLock <= 0.0f) car.maxLock = 0.5f;  // the setup's lock when none was applied
      car.steerAngle = 0.0f;
      car.PoseDriver(&head);
      EXPECT_NEAR(head.z, 0.0f, 0.05f) << code;
      // Copied by value, because the next PoseDriver call poses the same bones again.
      const Fixed handStraight = car.driverPose->bones[7].position.z;
      car.steerAngle = car.maxLock;
      car.PoseDriver(&head);
      EXPECT_NE(car.driverPose->bones[7].position.z, handStraight) << code;
    }
  }
  EXPECT_EQ(Messages.count, 0);
}

// Takes the helmet through its whole life: Init, Load, Build with a master colour and a texture
// name, then FreeMeshes before Unload. The next test keeps the same order.
TEST_F(HumanSampleDataTest, HelmetLoadsAndBuildsEveryLevel) {
  ProgramMode = MODE_NORMAL;
  Helmet h{};
  h.Init();
  h.Load();
  ASSERT_NE(h.object, nullptr);
  const Colour red{200, 0, 0, 0};
  h.Build(&red, "HEstars", 1);
  ASSERT_NE(h.meshes[0], nullptr);
  ASSERT_NE(h.meshes[1], nullptr);
  EXPECT_EQ(h.meshes[2], nullptr);
  EXPECT_GT(h.meshes[0]->triangleCount, h.meshes[1]->triangleCount);
  EXPECT_NE(h.mesh, nullptr);
  EXPECT_STREQ(h.object->textures.items[0].name, "HEstars");
  EXPECT_EQ(h.object->colours.entries[0].colour.r, 200);
  EXPECT_EQ(h.object->colours.entries[1].colour.r, 120);  // "D1": three fifths of the master
  h.FreeMeshes();
  h.Unload();
}

TEST_F(HumanSampleDataTest, SeatedDriverIsDrawnWithTheHelmet) {
  ProgramMode = MODE_NORMAL;
  SetupPalette();
  Camera camera{};
  camera.sunDirectionView = {0, 0, -65536};
  CurrentView = &camera;
  // The draw seam is global, so the old one is kept and put back at the end for the tests that
  // follow.
  const MeshDrawSeam saved = MeshDraw;
  MeshDraw = TriangleCountingSeam();

  Car car;
  std::memcpy(car.codeText, CarModelNames[0], 3);
  car.driverFigure = 0;
  car.LoadOccupantAnims();
  ASSERT_NE(car.driverPose, nullptr);
  Helmet helmet{};
  helmet.Init();
  helmet.Load();
  const Colour blue{0, 0, 200, 0};
  helmet.Build(&blue, "", 0);
  // In front of the eye, 3 m away.
  const FixedTransform view{{{65536, 0, 0, 0, 0, 65536, 0, -65536, 0}}, {0, 0, 3 * 65536}};
  DrawnTriangles = 0;
  DrawOccupant(car.driverPose, 0, &view, nullptr);
  const int body = DrawnTriangles;
  // At 3 m the whole first-level mesh must be drawn; this count is the bare-body reference for
  // both helmet draws.
  EXPECT_EQ(body, HumanModel::figures[0].meshes[0]->triangleCount);
  DrawnTriangles = 0;
  DrawOccupant(car.driverPose, 0, &view, &helmet);
  EXPECT_GT(DrawnTriangles, body);
  // A skeleton without the helmet flag draws the body alone.
  HumanModel::skeletons[0].word0 = 0;
  DrawnTriangles = 0;
  // The same helmet is passed again, so only the cleared flag can bring the count back to the bare
  // body.
  DrawOccupant(car.driverPose, 0, &view, &helmet);
  EXPECT_EQ(DrawnTriangles, body);
  helmet.FreeMeshes();
  helmet.Unload();
  MeshDraw = saved;
  // The camera is a local of this test, so the global pointer must not outlive it.
  CurrentView = nullptr;
}

}  // namespace
