// Each built-in car drawn by Car::Draw from the chase view on the OpenGL
// device under SDL's offscreen driver: the car is loaded with the device
// open (so it builds its engine mesh, lamps and wheels), the chase camera
// is placed behind it at the "View Distance" and "View Angle" settings,
// and the picture goes to build/pictures/ ("car_<model>_draw_chase.png").
// The test checks that the car lies in the middle of the frame, covers a
// plausible part of it, and that the tyres show when the body is left out
// ("car_<model>_wheels_chase.png").
#include <algorithm>
#include <cmath>
#include <string>

#include "support/fixed_math_ready.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "ui/message_list.h"
#include "gfx/camera.h"
#include "base/sim_math.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "gfx/puff_picture_fixture.h"
#include "gfx/special_textures.h"
#include "gfx/view_mode_chase.h"
#include "support/car_coverage.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/human_model.h"
#include "gfx/puffs.h"
#include "gfx/view_mode_camera_views.h"
#include "race/session_keys.h"

// The glyph font reader (gfx/glyph_font.h, whose point list clashes with
// the coloured shapes' in one translation unit).
struct Screen;
int LoadGlyphs(const char* path, Screen* screen);

namespace {

class CarDrawPicture : public EffectPicture {
 protected:
  void SetUp() override {
    EffectPicture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PrepareFixedMath();
    SetupPalette();
    savedUse2X_ = CfgUse2XTex;
    savedFov_ = FovScale;
    CfgUse2XTex = 0;
    FovScale = 2.0f * std::tan(35.0f * 3.14159265f / 180.0f);
    LodScale = 1.0f;
    // The view matrix of the engine meshes follows the camera only over a
    // screen of the back buffer's size.
    savedWidth_ = ScreenWidth;
    savedHeight_ = ScreenHeight;
    ScreenWidth = kW;
    ScreenHeight = kH;
    // The engine-mesh path of the body (the car mesh with its lamps).
    savedSimple_ = CfgSimpleCars;
    CfgSimpleCars = 0;
    LoadGlyphs("data\\abc\\abc.abc", nullptr);
    CreateSpecialTextures();
    BeginScene();  // making the render targets ended it
  }
  void TearDown() override {
    CfgUse2XTex = savedUse2X_;
    CfgSimpleCars = savedSimple_;
    FovScale = savedFov_;
    ScreenWidth = savedWidth_;
    ScreenHeight = savedHeight_;
    EffectPicture::TearDown();
  }

  // The camera behind the car at the chase distance and height, looking at
  // it from a little above.
  void PlaceCamera(const Car& car) {
    const FixedVec target = {car.position.x, car.position.y, car.position.z + SimRound(CfgViewHeight * 65536.0f)};
    FixedVec position = {target.x, target.y - 10 * 65536, target.z};
    FixedVec dir = {0, -65536, 0};
    const float distance = ChaseDistance(0, 5.0f);
    ASSERT_EQ(PlaceChaseCamera(target, distance, ChaseHeight(0, 0.26f, distance), &position, &dir), 1);
    CameraInit(&camera_, position, dir, SimRound(FovScale * 65536.0f), SimRound(distance * 65536.0f),
               FixedVec{-30000, -40000, 50000});
    camera_.groundColour = Colour{90, 90, 90, 0};
    camera_.skyHighColour = Colour{160, 170, 190, 0};
    camera_.skyHighRed = 160;
    camera_.skyHighGreen = 170;
    camera_.skyHighBlue = 190;
    UpdateCameraMatrix();
  }

  // The human model loaded and the open-cockpit "FLUX" loaded with figure
  // 0 at the wheel, its interior shown from outside, the camera behind it.
  void LoadOpenCarWithDriver(Car* car) {
    ASSERT_EQ(HumanModel::Load(), 1);
    ASSERT_EQ(car->Load(CarDefinitionNames[5], "FL", 0, 0, 0, nullptr, 0, nullptr, "DRV 001", 0, 0x0000C0FFu, ""),
              1);
    car->definitionFlags |= CARDEF_INTERIOR_CHILDREN;
    PlaceCamera(*car);
  }

  int32_t savedUse2X_ = 1;
  int32_t savedSimple_ = 0;
  float savedFov_ = 1.0f;
  int32_t savedWidth_ = 0;
  int32_t savedHeight_ = 0;
};

TEST_F(CarDrawPicture, EveryBuiltInCarDrawnFromTheChaseViewFillsTheMiddleOfTheFrame) {
  for (int model = 0; model < CAR_MODEL_COUNT; model++) {
    SCOPED_TRACE(CarModelNames[model]);
    Car car;
    std::string code(CarModelNames[model], 2);
    ClearMessages();
    ASSERT_EQ(car.Load(CarDefinitionNames[model], code.c_str(), 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0, 0, ""),
              1);
    ASSERT_NE(car.carMesh, nullptr) << "the engine mesh is built with the device";
    PlaceCamera(car);
    ClearTarget(0xFF000000u, 1, 1);
    UpdatePlateTextures();
    car.Draw(2);
    EXPECT_EQ(car.drawn, 1);
    // The sample data has every texture the car asks for: the skin, the
    // lamp glass, the glow and the tyre.
    for (int i = 0; i < Messages.count; ++i) ADD_FAILURE() << Messages.visible[i].text;
    std::vector<uint8_t> rgb = ReadBack();
    Save(rgb, ("car_" + std::string(CarModelNames[model]) + "_draw_chase").c_str());
    const Coverage c = Measure(rgb, kW, kH);
    ExpectCarFillsFrame(c, car, kW, kH, 8);
  }
}

// Mode 0 (the custom in-car view without the body) draws the wheels alone:
// the tyres, which the body hides from behind, show left and right of the
// car's middle in the lower part of the frame.
TEST_F(CarDrawPicture, EveryBuiltInCarShowsItsTyresWithoutTheBody) {
  for (int model = 0; model < CAR_MODEL_COUNT; model++) {
    SCOPED_TRACE(CarModelNames[model]);
    Car car;
    std::string code(CarModelNames[model], 2);
    ASSERT_EQ(car.Load(CarDefinitionNames[model], code.c_str(), 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0, 0, ""),
              1);
    PlaceCamera(car);
    ClearTarget(0xFF000000u, 1, 1);
    car.Draw(0);
    std::vector<uint8_t> rgb = ReadBack();
    Save(rgb, ("car_" + std::string(CarModelNames[model]) + "_wheels_chase").c_str());
    int left = 0, right = 0, upper = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        const PictureRgb p = At(rgb, x, y);
        if (p.r + p.g + p.b == 0) continue;
        (x < kW / 2 ? left : right)++;
        upper += y < kH / 3;
      }
    EXPECT_GT(left, 10) << "the left tyres";
    EXPECT_GT(right, 10) << "the right tyres";
    EXPECT_EQ(upper, 0) << "no tyre up in the sky";
  }
}

TEST_F(CarDrawPicture, ACarBehindTheCameraIsNotDrawn) {
  Car car;
  ASSERT_EQ(car.Load(CarDefinitionNames[0], "AR", 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0, 0, ""), 1);
  PlaceCamera(car);
  // Turn the camera round: it now looks away from the car.
  camera_.dir = {-camera_.dir.x, -camera_.dir.y, camera_.dir.z};
  UpdateCameraMatrix();
  ClearTarget(0xFF000000u, 1, 1);
  car.Draw(2);
  EXPECT_EQ(car.drawn, 0);
  const Coverage c = Measure(ReadBack(), kW, kH);
  EXPECT_EQ(c.count, 0);
}

// A car whose model shows its interior from outside draws its seated
// driver, helmet on: the same car drawn with and without a driver differs
// only across the car's own width and not far above it.
TEST_F(CarDrawPicture, TheSeatedDriverShowsInTheCockpitOfEveryBuiltInCar) {
  ASSERT_EQ(HumanModel::Load(), 1);
  int models = 0;
  for (int model = 0; model < CAR_MODEL_COUNT; model++) {
    SCOPED_TRACE(CarModelNames[model]);
    Car car;
    std::string code(CarModelNames[model], 2);
    ClearMessages();
    ASSERT_EQ(car.Load(CarDefinitionNames[model], code.c_str(), 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0,
                       0x0000C0FFu, ""),
              1);
    ASSERT_NE(car.helmet.meshes[0], nullptr) << "the helmet is built with the car";
    car.definitionFlags |= CARDEF_INTERIOR_CHILDREN;
    PlaceCamera(car);
    ClearTarget(0xFF000000u, 1, 1);
    car.Draw(2);
    const std::vector<uint8_t> without = ReadBack();
    car.driverFigure = 0;
    ClearTarget(0xFF000000u, 1, 1);
    car.Draw(2);
    ASSERT_NE(car.driverPose, nullptr) << "the driver is seated when first drawn";
    for (int i = 0; i < Messages.count; ++i) ADD_FAILURE() << Messages.visible[i].text;
    const std::vector<uint8_t> with = ReadBack();
    Save(with, ("car_" + std::string(CarModelNames[model]) + "_driver_chase").c_str());
    const Coverage body = Measure(without, kW, kH);
    int changed = 0, outside = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        const PictureRgb a = At(without, x, y), b = At(with, x, y);
        if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
        ++changed;
        if (x < body.left - 2 || x > body.right + 2 || y < body.top - 12) ++outside;
      }
    if (changed == 0) continue;  // a closed body hides its driver
    ++models;
    EXPECT_EQ(outside, 0) << "the driver sits within the car's width, head a little above its roof";
  }
  EXPECT_GT(models, 0) << "at least one car shows its driver";
  HumanModel::Unload();
}

// The seated driver and a dust puff beside the car in one picture
// (car_driver_puff.png): the puff, drawn after the car, covers pixels to
// one side of the car's outline, and the driver's pixels stay within it.
TEST_F(CarDrawPicture, TheDriverAndADustPuffBesideTheCarShareThePicture) {
  Car car;
  ASSERT_NO_FATAL_FAILURE(LoadOpenCarWithDriver(&car));
  ClearTarget(0xFF000000u, 1, 1);
  car.Draw(2);
  const Coverage alone = Measure(ReadBack(), kW, kH);
  ClearPuffs();
  const Colour sand = {230, 200, 150, 255};
  AddPuff(FixedVec{car.position.x + 2 * 65536, car.position.y, car.position.z + 65536 / 2}, FixedVec{0, 0, 0},
          65536 / 2, 65536, &sand, 2000);
  DrawPuffs();
  ClearPuffs();
  const std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "car_driver_puff");
  int puff = 0;
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      if (x >= alone.left && x <= alone.right) continue;
      const PictureRgb p = At(rgb, x, y);
      puff += p.r > p.b && p.r + p.g + p.b > 60;
    }
  EXPECT_NE(car.driverPose, nullptr) << "the driver is seated";
  EXPECT_GT(puff, 4) << "sand-coloured pixels beside the car";
  HumanModel::Unload();
}

// With the interior shown, the driver's neck turns by half the look angle
// and the head by all of it, leaning with the lateral g-force; the head's
// place turns about the neck.
TEST_F(CarDrawPicture, TheDriversHeadFollowsTheLookAngle) {
  Car car;
  ASSERT_NO_FATAL_FAILURE(LoadOpenCarWithDriver(&car));
  car.Draw(2);
  ASSERT_NE(car.driverPose, nullptr);
  ASSERT_GE(car.driverPose->boneCount, 2);
  const FixedTransform head = car.driverPose->bones[0], neck = car.driverPose->bones[1];
  car.lookSmoothing.value = 0.5f;
  car.gForce.x = 3.0f;  // beyond the lean's limit of 1.5
  car.Draw(2);
  FixedMatrix turn, lean, m, expected;
  RotationZ(&turn, static_cast<int>(0.5f * 5215.0f));
  MulMatrix(&turn, &neck.matrix, &expected);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(car.driverPose->bones[1].matrix.m[i], expected.m[i]) << i;
  RotationY(&lean, static_cast<int>(1.5f * 1303.75f));
  RotationZ(&turn, static_cast<int>(0.5f * 10430.0f));
  MulMatrix(&lean, &turn, &m);
  MulMatrix(&m, &head.matrix, &expected);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(car.driverPose->bones[0].matrix.m[i], expected.m[i]) << i;
  const FixedVec rel = {head.position.x - neck.position.x, head.position.y - neck.position.y,
                        head.position.z - neck.position.z};
  FixedVec moved;
  MulMatrixVec(&m, &rel, &moved);
  EXPECT_EQ(car.driverPose->bones[0].position.x, neck.position.x + moved.x);
  EXPECT_EQ(car.driverPose->bones[0].position.y, neck.position.y + moved.y);
  EXPECT_EQ(car.driverPose->bones[0].position.z, neck.position.z + moved.z);
  HumanModel::Unload();
}

// The chassis frame's shown rods, drawn black over a grey clear without the
// body and the wheels ("car_frame_chase.png"), lie within the car's
// outline; a car without shown rods draws nothing of its frame.
TEST_F(CarDrawPicture, TheChassisFrameShowsWithinTheCar) {
  Car car;
  ASSERT_EQ(car.Load(CarDefinitionNames[0], "AR", 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0, 0, ""), 1);
  ASSERT_TRUE(car.definitionFlags & CARDEF_FRAME_FLAGGED) << "the sample frame has shown rods";
  PlaceCamera(car);
  ClearTarget(0xFF000000u, 1, 1);
  car.Draw(2);
  const Coverage body = Measure(ReadBack(), kW, kH);
  const int32_t savedKind = CameraViews.customViewKind;
  CameraViews.customViewKind = 0;  // mode 0 without the wheels
  auto darkPixels = [&](int* outside) {
    ClearTarget(0xFF808080u, 1, 1);
    car.Draw(0);
    const std::vector<uint8_t> rgb = ReadBack();
    int dark = 0;
    *outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const PictureRgb p = At(rgb, x, y);
        if (p.r + p.g + p.b >= 3 * 0x60) continue;
        ++dark;
        *outside += x < body.left - 1 || x > body.right + 1 || y < body.top - 1 || y > body.bottom + 1;
      }
    return std::pair{dark, rgb};
  };
  int outside = 0;
  const auto [dark, rgb] = darkPixels(&outside);
  Save(rgb, "car_frame_chase");
  EXPECT_GT(dark, 4) << "the rods";
  EXPECT_EQ(outside, 0) << "within the car's outline";
  car.definitionFlags &= ~CARDEF_FRAME_FLAGGED;
  EXPECT_EQ(darkPixels(&outside).first, 0) << "no shown rods, no frame";
  CameraViews.customViewKind = savedKind;
}

// With the force display on no body is drawn, whatever the mode: the tyre
// forces stand as orange spikes over the wheels ("car_forces_chase.png"),
// and the tyres themselves show only when the custom view kind is not 0.
TEST_F(CarDrawPicture, TheForceDisplayShowsTheTyreForcesInPlaceOfTheBody) {
  Car car;
  ASSERT_EQ(car.Load(CarDefinitionNames[0], "AR", 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0, 0, ""), 1);
  car.definitionFlags &= ~CARDEF_FRAME_FLAGGED;
  PlaceCamera(car);
  ClearTarget(0xFF000000u, 1, 1);
  car.Draw(2);
  const Coverage body = Measure(ReadBack(), kW, kH);
  for (int w = 0; w < car.wheelCount; ++w) {
    car.wheels[w].force = {0.0f, 0.0f, car.mass * 9.81f / 4.0f};  // carrying the car: 1.5 m spikes
    car.wheels[w].anchorPoint = {car.wheels[w].position.x, car.wheels[w].position.y, 0.0f};
    car.wheels[w].peakSlip = 1.0f;
    car.wheels[w].limitedSlip = 0.5f;
  }
  const int32_t savedKind = CameraViews.customViewKind;
  ShowForces = 1;
  struct Counts {
    int orange = 0, other = 0;
  };
  auto draw = [&](int kind, const char* name) {
    CameraViews.customViewKind = kind;
    ClearTarget(0xFF000000u, 1, 1);
    car.Draw(2);
    const std::vector<uint8_t> rgb = ReadBack();
    if (name) Save(rgb, name);
    Counts c;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const PictureRgb p = At(rgb, x, y);
        if (p.r + p.g + p.b == 0) continue;
        if (p.r > 120 && p.r > p.g && p.g > p.b) ++c.orange;
        else ++c.other;
      }
    return c;
  };
  const Counts bare = draw(0, "car_forces_chase");
  const Counts withWheels = draw(1, nullptr);
  ShowForces = 0;
  CameraViews.customViewKind = savedKind;
  EXPECT_EQ(car.drawn, 1);
  EXPECT_GT(bare.orange, 4) << "the vertical forces";
  EXPECT_LT(bare.orange + bare.other, body.count / 4) << "no body";
  EXPECT_GT(withWheels.other, bare.other + 10) << "the tyres with a custom view kind";
}

}  // namespace
