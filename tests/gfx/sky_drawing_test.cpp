// The sky drawn on the OpenGL device under SDL's offscreen driver, the
// camera looking level along +y: for each "Screen Clear" value the colour
// of the top and the bottom of the frame, with and without the scheme's
// fog colour. Pictures go to build/pictures/ ("sky_clear<n>.png").
#include <string>

#include "support/fixed_math_ready.h"
#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/sky_drawing.h"
#include "puff_picture_fixture.h"
#include "world/world.h"

namespace {

class SkyPicture : public EffectPicture {
 protected:
  void SetUp() override {
    EffectPicture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PrepareFixedMath();
    savedClear_ = CfgScreenClear;
    savedWidth_ = ScreenWidth;
    savedHeight_ = ScreenHeight;
    ScreenWidth = kW;
    ScreenHeight = kH;
    CurrentWorld = nullptr;
    camera_.position = {0, 0, 2 * 65536};
    camera_.dir = {0, -65536, 0};
    camera_.groundColour = Colour{40, 90, 30, 0};
    camera_.skyHighColour = Colour{100, 150, 230, 0};
    UpdateCameraMatrix();
    EnableFog(0);
  }
  void TearDown() override {
    CfgScreenClear = savedClear_;
    ScreenWidth = savedWidth_;
    ScreenHeight = savedHeight_;
    EnableFog(0);
    EffectPicture::TearDown();
  }
  static void ExpectColour(const PictureRgb& p, int r, int g, int b, const char* where) {
    EXPECT_NEAR(p.r, r, 3) << where;
    EXPECT_NEAR(p.g, g, 3) << where;
    EXPECT_NEAR(p.b, b, 3) << where;
  }
  int32_t savedClear_ = 0, savedWidth_ = 0, savedHeight_ = 0;
};

TEST_F(SkyPicture, EachScreenClearValueGivesItsSkyAndGround) {
  const struct {
    int screenClear;
    int fog;  // fog on with the scheme's fog colour for the ground
    int top[3], bottom[3];
  } cases[] = {
      {0, 0, {100, 150, 230}, {40, 90, 30}},    // the whole dome
      {1, 0, {100, 150, 230}, {40, 90, 30}},    // ground colour clear, upper dome
      {1, 1, {100, 150, 230}, {200, 190, 180}}, // the clear takes the fog colour
      {0, 1, {100, 150, 230}, {200, 190, 180}}, // so does the lower half
      {2, 0, {100, 150, 230}, {100, 150, 230}}, // a plain clear to the sky-high colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Screen Clear " << c.screenClear << " fog " << c.fog);
    CfgScreenClear = c.screenClear;
    ClearTarget(0xFF000000u, 1, 1);
    EnableFog(c.fog);
    SkyInputs sky = {nullptr, 1000.0f, 250.0f, 0.0f, c.fog ? 3u : 0u, 0xFFC8BEB4u};
    DrawSkyWith(sky);
    EXPECT_EQ(FogEnabled, c.fog) << "fog as it was";
    EnableFog(0);
    const std::vector<uint8_t> rgb = ReadBack();
    Save(rgb, ("sky_clear" + std::to_string(c.screenClear) + (c.fog ? "_fog" : "")).c_str());
    ExpectColour(At(rgb, kW / 2, 2), c.top[0], c.top[1], c.top[2], "top");
    ExpectColour(At(rgb, kW / 2, kH - 3), c.bottom[0], c.bottom[1], c.bottom[2], "bottom");
  }
}

TEST_F(SkyPicture, WithoutAWorldTheWorldSkyDrawsNothing) {
  ClearTarget(0xFF000000u, 1, 1);
  DrawWorldSky();
  const std::vector<uint8_t> rgb = ReadBack();
  ExpectColour(At(rgb, kW / 2, 2), 0, 0, 0, "top");
  ExpectColour(At(rgb, kW / 2, kH - 3), 0, 0, 0, "bottom");
}

}  // namespace
