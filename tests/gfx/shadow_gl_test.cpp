// Projected shadows on the OpenGL device under SDL's offscreen driver: a
// flat square held above the ground throws its shadow into the caster's
// texture (white around a dark silhouette), and a ground square drawn
// through its shadow pass is darker under the caster than beside it, by
// the sun's share of its light only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/config.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/texture.h"
#include "gfx/engine/transforms.h"
#include "gfx/projected_shadow.h"
#include "shadow_fixtures.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"

namespace {

constexpr int kW = 64, kH = 64;
const int kFromMaterial[4] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL};

struct Rgb {
  int r, g, b;
};

class ShadowGl : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!device_.Open(kW, kH, "shadow gl", &why)) GTEST_SKIP() << why;
    plain_ = CreateMaterial(nullptr, 0, 0, 0, 0, nullptr);
    preLit_ = CreateMaterial(nullptr, 0, 0, 1, 0, nullptr);
    savedMultiTex_ = CfgUseMultiTex;
    savedFogMode_ = FogColourMode;
    BeginScene();
    ClearTarget(0xFF000000u, 1, 1);
  }
  void TearDown() override {
    for (ShadowCaster& c : ShadowCasters) c = ShadowCaster();
    ActiveCasterCount = 0;
    ActiveShadowCasterCount = 0;
    FreeAllMeshes();
    CfgUseMultiTex = savedMultiTex_;
    EnableFog(0);
    FogColourMode = savedFogMode_;
    device_.Close();
  }

  // A horizontal square of side 2 m centred on (x, y) at height z, one
  // group, facing up; placed in the world by the identity. Its vertices'
  // colour in the sun and the one left in shade (pre-lit materials).
  Mesh* Square(const char* name, float x, float y, float z, float half = 1.0f, Material* material = nullptr,
               uint32_t sunColour = 0xFFFFFFFFu, uint32_t shadeColour = 0) {
    Material* plain = material != nullptr ? material : plain_;
    Mesh* m = GetMesh(name);
    m->AllocateParts(1);
    m->SetPartMaterial(0, plain, kFromMaterial);
    m->BeginGroup();
    const float n[3] = {0.0f, 0.0f, 1.0f};
    int base = -1;
    for (int i = 0; i < 4; i++) {
      const float p[3] = {x + (i == 1 || i == 2 ? half : -half), y + (i >= 2 ? half : -half), z};
      const int index = m->AddVertex(plain, p, n, 0.0f, 0.0f, sunColour, shadeColour);
      if (base < 0) base = index;
    }
    m->AddTriangle(plain, base, base + 1, base + 2);
    m->AddTriangle(plain, base, base + 2, base + 3);
    m->EndGroup();
    m->Finish();
    SetIdentityMatrix(&m->lastWorld);
    return m;
  }

  // A pre-lit ground square of side 8 m with the given colours in the sun
  // and in shade, drawn through its shadow pass under the 2 m square caster
  // held 1 m above its middle, seen from 6 m straight above (a 90 degree
  // view, 8 pixels a metre): the pixel under the caster and one 3 m off in
  // x and y. False when the caster got no texture.
  bool DrawShadowedGround(uint32_t sunColour, uint32_t shadeColour, Rgb* under, Rgb* beside) {
    Mesh* caster = Square("caster", 0.0f, 0.0f, 1.0f);
    Mesh* ground = Square("ground", 0.0f, 0.0f, 0.0f, 4.0f, preLit_, sunColour, shadeColour);
    CastFrom(caster, 0.0f);
    RenderShadows(1, 1, 64);
    if (GetCasterTexture(0) == nullptr) return false;
    BeginScene();
    ClearTarget(0xFF000000u, 1, 1);
    Matrix4 view;
    SetIdentityMatrix(&view);
    view.m[1][1] = -1.0f;
    view.m[2][2] = -1.0f;
    view.m[3][2] = 6.0f;
    SetViewMatrix(&view);
    SetProjection(2.0f, 1.0f, 101.0f);
    ground->MarkShadowGroup(0, 1u);
    ground->RenderWithShadows(1, nullptr, nullptr);
    *under = Pixel(kW / 2, kH / 2);
    *beside = Pixel(kW / 2 + 16, kH / 2 + 16);
    FreeAllMeshes();
    return true;
  }

  // Caster 0: the mesh seen from a light 10 m above (lightX, 0), onto the
  // ground at height 0, in black.
  void CastFrom(Mesh* mesh, float lightX) {
    ShadowCaster& c = ShadowCasters[0];
    c = ShadowCaster();
    c.lightX = lightX;
    c.lightZ = 10.0f;
    c.meshes.push_back(mesh);
    c.groups.push_back(0);
  }

  // Draws a texture over the whole back buffer and reads pixel (x, y).
  static Rgb Shown(Texture* texture, int x, int y) {
    DrawTextureSquare(texture, static_cast<float>(kW));
    return Pixel(x, y);
  }

  static Rgb Pixel(int x, int y) {
    const std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
    const size_t i = (static_cast<size_t>(y) * kW + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }

  GlTestDevice device_;
  Material* plain_ = nullptr;
  Material* preLit_ = nullptr;  // white vertices, all of their light the sun's
  int32_t savedMultiTex_ = 0;
  int savedFogMode_ = 0;
};

TEST_F(ShadowGl, TheCasterTextureIsWhiteAroundADarkSilhouette) {
  // Both ways of reducing the atlas, halved once (two steps) and directly,
  // with the scene's fog on and off: fog without haze belongs to the scene
  // and leaves the pixel-space copies of the atlas alone.
  for (const auto& [twoStep, fog] : {std::pair{1, 0}, {0, 0}, {1, 1}, {0, 1}}) {
    SCOPED_TRACE(testing::Message() << "two steps " << twoStep << ", fog " << fog);
    FogColourMode = 1;
    SetFogRange(0xFFC4D0E2u, 2.0f, 4000.0f);
    EnableFog(fog);
    CastFrom(Square("caster", 0.0f, 0.0f, 1.0f), 0.0f);
    RenderShadows(1, twoStep, 64);
    EnableFog(0);
    Texture* own = GetCasterTexture(0);
    ASSERT_NE(own, nullptr);
    const Rgb middle = Shown(own, kW / 2, kH / 2);
    EXPECT_LT(middle.r + middle.g + middle.b, 60) << "the silhouette";
    for (const auto& [x, y] : {std::pair{1, 1}, {kW - 2, 1}, {1, kH - 2}, {kW - 2, kH - 2}}) {
      const Rgb corner = Shown(own, x, y);
      EXPECT_GT(corner.r + corner.g + corner.b, 3 * 240) << "the white border at " << x << "," << y;
    }
    FreeAllMeshes();
  }
}

TEST_F(ShadowGl, GroundUnderTheCasterIsDarkerThanBeside) {
  // With two texture stages the shadow is taken into the base pass, with
  // one it is multiplied in by a pass of its own at equal depth.
  for (int multiTex : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "Use Multi Tex " << multiTex);
    CfgUseMultiTex = multiTex;
    Rgb under{}, beside{};
    ASSERT_TRUE(DrawShadowedGround(0xFFFFFFFFu, 0, &under, &beside));
    EXPECT_GT(beside.r + beside.g + beside.b, 3 * 200) << "lit ground beside the shadow";
    EXPECT_LT(under.r + under.g + under.b, 60) << "the shadow under the caster";
  }
}

TEST_F(ShadowGl, TheShadowTakesOnlyTheSunsShareOfTheGround) {
  // Pre-lit ground keeps its shade colour under the caster and its sun
  // colour beside it; ground whose light holds no sun share (baked with no
  // sun, or facing away from it) looks the same in and out of the shadow.
  struct Case {
    uint32_t sun, shade;
  };
  for (const Case c : {Case{0xFFC8C8C8u, 0xFF505050u}, {0xFFC8C8C8u, 0xFFC8C8C8u}, {0xFF808080u, 0xFF000000u}}) {
    for (int multiTex : {1, 0}) {
      SCOPED_TRACE(testing::Message() << std::hex << "sun " << c.sun << ", shade " << c.shade << std::dec
                                      << ", Use Multi Tex " << multiTex);
      CfgUseMultiTex = multiTex;
      Rgb under{}, beside{};
      ASSERT_TRUE(DrawShadowedGround(c.sun, c.shade, &under, &beside));
      const int sunGrey = static_cast<int>(c.sun & 0xFF), shadeGrey = static_cast<int>(c.shade & 0xFF);
      EXPECT_NEAR(beside.g, sunGrey, 8) << "the sun's colour beside the shadow";
      EXPECT_NEAR(under.g, shadeGrey, 12) << "the shade colour under the caster";
    }
  }
}

}  // namespace
