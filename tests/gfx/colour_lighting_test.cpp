#include <gtest/gtest.h>

#include "gfx/camera.h"
#include "base/config.h"
#include "platform/d3d_types.h"
#include "gfx/lit_colour.h"

namespace {

constexpr Fixed ONE = 65536;

// A light set: up is +y, the sun along +x (perpendicular to up), ambient 40
// and a hemisphere difference of 100 in every channel, sun colour 100.
class LightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera = Camera{};
    camera.upView = {0, ONE, 0};
    camera.sunDirectionView = {ONE, 0, 0};
    camera.sunRed = camera.sunGreen = camera.sunBlue = 100;
    camera.skyHighRed = camera.skyHighGreen = camera.skyHighBlue = 50;
    CurrentView = &camera;
    AmbientRed = AmbientGreen = AmbientBlue = 40;
    HemisphereDiffRed = HemisphereDiffGreen = HemisphereDiffBlue = 100;
    CfgUse2XTex = 0;
  }
  void TearDown() override {
    CurrentView = nullptr;
    CfgUse2XTex = 1;
  }
  Camera camera;
};

uint32_t Grey(int v) { return 0xFF000000u | static_cast<uint32_t>(v) * 0x010101u; }

Colour Surface(int v, int flags = 0) { return Colour{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(flags)}; }

}  // namespace

TEST_F(LightingTest, HemisphereAndSun) {
  Colour c = Surface(200);
  FixedVec up{0, ONE, 0}, down{0, -ONE, 0}, sun{ONE, 0, 0}, away{-ONE, 0, 0};
  // Along the axis: ambient + full difference (140 x 200 >> 8).
  EXPECT_EQ(LightColour(&up, &c), Grey(109));
  // Against it: the ambient alone (40 x 200 >> 8).
  EXPECT_EQ(LightColour(&down, &c), Grey(31));
  // Sideways, half the difference (sky 90), plus the sun: (90 x 200 + 200 x 100) >> 8.
  EXPECT_EQ(LightColour(&sun, &c), Grey(148));
  // Facing away from the sun: only the hemisphere light.
  EXPECT_EQ(LightColour(&away, &c), Grey(70));
  // The back face of an upward normal is lit as the downward one.
  EXPECT_EQ(LightColourReversed(&up, &c), Grey(31));
  EXPECT_EQ(LightColourReversed(&away, &c), Grey(148));
}

TEST_F(LightingTest, ChannelsSaturateAt255) {
  AmbientRed = 255;
  HemisphereDiffRed = 200;  // sky 455 along the axis
  Colour c = Surface(255);
  FixedVec up{0, ONE, 0};
  uint32_t lit = LightColour(&up, &c);
  EXPECT_EQ((lit >> 16) & 0xFF, 255u);
  camera.sunRed = 255;
  FixedVec sun{ONE, 0, 0};
  EXPECT_EQ((LightColour(&sun, &c) >> 16) & 0xFF, 255u);
}

TEST_F(LightingTest, SelfLitColoursAndTheDoubledTextureMode) {
  Colour lamp = Surface(201, COLOUR_SELF_LIT);
  lamp.r = 255;
  FixedVec down{0, -ONE, 0}, up{0, ONE, 0};
  EXPECT_EQ(LightColour(&down, &lamp), 0xFFFFC9C9u);
  EXPECT_EQ(LightColourSpecular(&down, &lamp), 0xFFFFC9C9u);
  CfgUse2XTex = 1;
  EXPECT_EQ(LightColour(&down, &lamp), 0xFF7F6464u) << "halved, low bit dropped";
  EXPECT_EQ(LightColourSpecular(&down, &lamp), 0xFFFFC9C9u) << "never halved";
  Colour c = Surface(200);
  EXPECT_EQ(LightColour(&up, &c), Grey(54));
}

TEST_F(LightingTest, SpecularHighlight) {
  Colour plain = Surface(200), shiny = Surface(200, COLOUR_SHINY);
  FixedVec up{0, ONE, 0};
  camera.highlightDirection1 = {0, ONE, 0};
  // Without the flag: the lit colour alone (140 x 200 >> 8).
  EXPECT_EQ(LightColourSpecular(&up, &plain), Grey(109));
  camera.specular = 1;
  // Plain: the highlight in the sun colour, (28000 + 100 x 256) >> 8.
  EXPECT_EQ(LightColourSpecular(&up, &plain), Grey(209));
  // Shiny: in the colour of the surface, (28000 + 200 x 100) >> 8.
  EXPECT_EQ(LightColourSpecular(&up, &shiny), Grey(187));
  CfgUse2XTex = 1;
  EXPECT_EQ(LightColourSpecular(&up, &plain), Grey(104));
  CfgUse2XTex = 0;
  // At a cosine of 0.875 or less there is no highlight.
  camera.highlightDirection1 = {0, 0xE000, 31696};
  EXPECT_EQ(LightColourSpecular(&up, &plain), Grey(109));
}

TEST_F(LightingTest, SpecularColourAlone) {
  FixedVec up{0, ONE, 0};
  camera.highlightDirection1 = {0, ONE, 0};
  camera.highlightDirection2 = {0, ONE, 0};
  EXPECT_EQ(ComputeSpecularColour(&up), 0xFF000000u) << "black without the specular flag";
  camera.specular = 1;
  // 64 x sun 100 + 128 x sky-high 50, both >> 8.
  EXPECT_EQ(ComputeSpecularColour(&up), Grey(50));
  CfgUse2XTex = 1;
  EXPECT_EQ(ComputeSpecularColour(&up), Grey(25));
  CfgUse2XTex = 0;
  // Cosines of exactly 0.5 give nothing.
  camera.highlightDirection1 = {0, 0x8000, 56756};
  camera.highlightDirection2 = {0, 0x8000, -56756};
  EXPECT_EQ(ComputeSpecularColour(&up), 0xFF000000u);
  camera.highlightDirection2 = {0, ONE, 0};
  EXPECT_EQ(ComputeSpecularColour(&up), Grey(25));
}
