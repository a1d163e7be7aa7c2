// Each built-in car drawn from a chase view on the OpenGL device under
// SDL's offscreen driver: the camera stands 6 m behind the car and 1.8 m
// above it, tipped down to look at it. The pictures go to build/pictures/
// ("car_<model>_chase.png") for a look; the test checks that the car lies
// in the middle of the frame and covers a plausible part of it.
#include <algorithm>
#include <cmath>
#include <string>

#include "support/fixed_math_ready.h"
#include "gfx/camera.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/palette.h"
#include "gfx/puff_picture_fixture.h"
#include "support/car_coverage.h"
#include "vehicle/car.h"
#include "vehicle/car_appearance.h"
#include "vehicle/car_models.h"

namespace {

class CarPicture : public EffectPicture {
 protected:
  void SetUp() override {
    EffectPicture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PrepareFixedMath();
    SetupPalette();
    savedUse2X_ = CfgUse2XTex;
    CfgUse2XTex = 0;
    camera_.upView = {0, 65536, 0};
    camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
    AmbientRed = AmbientGreen = AmbientBlue = 110;
    HemisphereDiffRed = HemisphereDiffGreen = HemisphereDiffBlue = 0;
    // Looking along world +y, tipped down by the pitch: the rows of the
    // camera axes are right, up and forward.
    const float pitch = std::atan2(1.8f, 6.0f);
    const int s = static_cast<int>(std::lround(std::sin(pitch) * 65536.0));
    const int c = static_cast<int>(std::lround(std::cos(pitch) * 65536.0));
    camera_.dir = {0, -c, s};
    CameraAxes = FixedMatrix{{65536, 0, 0, 0, s, c, 0, c, -s}};
    // The sun high behind the eye.
    camera_.sunDirectionView = {0, -46341, -46341};
    ClearTarget(0xFF000000u, 1, 1);
  }
  void TearDown() override {
    CfgUse2XTex = savedUse2X_;
    AmbientRed = AmbientGreen = AmbientBlue = 0;
    EffectPicture::TearDown();
  }

  int savedUse2X_ = 1;
};

// The size of the fixture's back buffer.
constexpr int kPicW = 96, kPicH = 72;

TEST_F(CarPicture, EveryBuiltInCarSeenFromTheChaseViewFillsTheMiddleOfTheFrame) {
  int drawn = 0;
  for (int model = 0; model < CAR_MODEL_COUNT; model++) {
    SCOPED_TRACE(CarModelNames[model]);
    Car car;
    std::string code(CarModelNames[model], 2);
    if (car.Load(CarDefinitionNames[model], code.c_str(), 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0, 0, "") != 1 ||
        !car.body) {
      EXPECT_NE(model, 0) << "model 0 must load";
      continue;
    }
    ApplyCarColours(car.body, car.colours, CheckCarSkin(&car));
    MeshObject node;
    BuildMeshObject(car.body, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
    ClearTarget(0xFF000000u, 1, 1);
    FixedTransform at;
    const FixedVec ahead = {0, 6 * 65536, -static_cast<int>(1.8f * 65536)};
    MakeViewTransform(&at, 0.0f, &ahead);
    node.Draw(63, 1, &at);
    std::vector<uint8_t> rgb = ReadBack();
    ASSERT_EQ(kW, kPicW);
    ASSERT_EQ(kH, kPicH);
    Save(rgb, ("car_" + std::string(CarModelNames[model]) + "_chase").c_str());
    const Coverage c = Measure(rgb, kPicW, kPicH);
    ExpectCarFillsFrame(c, car, kW, kH, 6);
    EXPECT_NEAR((c.top + c.bottom) / 2, kH / 2, 12) << "centred up and down";
    drawn++;
  }
  EXPECT_GE(drawn, 1);
}

}  // namespace
