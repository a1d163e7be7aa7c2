// Textures loaded through the texture cache onto the OpenGL device under
// SDL's offscreen driver and drawn through the 2D batch: an "ATEST" fence
// cut by the alpha test at its reference 128, the sample car skin (JPEG)
// and a PNG picture with alpha. The pictures go to build/pictures/.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/engine/fog_blend.h"
#include "gfx/engine/texture_device_d3d.h"
#include "puff_picture_fixture.h"

namespace {

class TexturePicture : public EffectPicture {
 protected:
  // A pixel-space quad of the 2D batch over the whole back buffer.
  static void FullQuad(uint32_t colour) {
    int a = AddVertex2D(0, 0, 0, 0, colour);
    int b = AddVertex2D(kW, 0, 1, 0, colour);
    int c = AddVertex2D(kW, kH, 1, 1, colour);
    int d = AddVertex2D(0, kH, 0, 1, colour);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }

  static void PointFiltered() {
    SetTextureStageStateCached(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    SetTextureStageStateCached(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    SetTextureStageStateCached(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  }

  static void ExpectNear(PictureRgb got, PictureRgb want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
  }
};

// Column alphas of the fence: below, at and above the reference.
constexpr int kColumnAlpha[8] = {0, 64, 126, 127, 128, 129, 200, 255};

TEST_F(TexturePicture, AlphaTestFenceIsCutBelowTheReference) {
  std::string alphas, colours;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      alphas += static_cast<char>(kColumnAlpha[x]);
      colours += std::string(3, '\xFF');
    }
  folder_->WriteFile("data/pic/gateATEST.raw", alphas);
  folder_->WriteFile("data/pic/gate.raw", colours);
  Texture* gate = GetTexture("gateATEST", D3DFMT_R5G6B5);
  ASSERT_NE(gate, NullTexture);
  ASSERT_NE(DeviceTextureOf(gate), nullptr) << "a texture of the OpenGL device";
  EXPECT_EQ(DeviceTextureOf(gate)->Format(), D3DFMT_A1R5G5B5);
  EXPECT_EQ(gate->alphaRef, 128);

  ClearTarget(0xFF0000FFu, 1, 1);  // blue behind the fence
  BeginBatch2D(CreateMaterial(gate, 0, 0, 1, 0, nullptr));
  PointFiltered();
  FullQuad(0xFFFFFFFFu);
  FlushBatch2D();
  std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "alpha_test_fence");
  // Each texel is 12 x 9 pixels; look at the middle of every one.
  for (int tx = 0; tx < 8; tx++)
    for (int ty = 0; ty < 8; ty++) {
      const PictureRgb p = At(rgb, tx * 12 + 6, ty * 9 + 4);
      const bool kept = kColumnAlpha[tx] >= 128;
      ExpectNear(p, kept ? PictureRgb{255, 255, 255} : PictureRgb{0, 0, 255}, 0,
                 "alpha " + std::to_string(kColumnAlpha[tx]) + (kept ? " kept" : " cut"));
    }

  // A plain texture bound after it switches the alpha test off again.
  folder_->WriteFile("data/pic/wall.raw", std::string(8 * 8 * 3, '\x80'));
  Texture* wall = GetTexture("wall", D3DFMT_R5G6B5);
  ASSERT_NE(DeviceTextureOf(wall), nullptr);
  BeginBatch2D(CreateMaterial(wall, 0, 0, 1, 0, nullptr));
  SetBlendMode(0, 1, 1, 0);
  FullQuad(0x10FFFFFFu);  // vertex alpha below the reference
  FlushBatch2D();
  std::vector<uint8_t> after = ReadBack();
  ExpectNear(At(after, 6, 4), {0x84, 0x82, 0x84}, 4, "drawn: no alpha test for a plain texture");
}

TEST_F(TexturePicture, JpegSkinLoadsOntoTheDevice) {
  LoadingSkins = 1;
  Texture* skin = GetTexture("DR1_default", D3DFMT_R5G6B5);
  LoadingSkins = 0;
  ASSERT_NE(skin, NullTexture);
  EXPECT_STREQ(skin->sourcePath, "data\\skins\\DR1_default.jpg");
  ASSERT_NE(DeviceTextureOf(skin), nullptr);
  EXPECT_EQ(skin->width, 256);
  EXPECT_EQ(skin->height, 256);
  EXPECT_EQ(skin->format, D3DFMT_R5G6B5);

  BeginBatch2D(CreateMaterial(skin, 0, 0, 1, 0, nullptr));
  PointFiltered();
  FullQuad(0xFFFFFFFFu);
  FlushBatch2D();
  std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "jpeg_skin");
  // The skin: red body, a white stripe over u 112..144 of 256, a dark band
  // below v 200 of 256.
  ExpectNear(At(rgb, 10, 10), {200, 30, 30}, 12, "body colour");
  ExpectNear(At(rgb, 48, 20), {245, 245, 245}, 12, "stripe");
  ExpectNear(At(rgb, 80, 68), {35, 35, 35}, 12, "lower band");
}

TEST_F(TexturePicture, PngWithAlphaLoadsOntoTheDevice) {
  // 4 x 4: the left half opaque green, the right half transparent red.
  std::vector<uint8_t> rgba(4 * 4 * 4);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      uint8_t* p = &rgba[(y * 4 + x) * 4];
      if (x < 2) {
        p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 255;
      } else {
        p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 0;
      }
    }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = 4;
  png.height = 4;
  png.format = PNG_FORMAT_RGBA;
  ASSERT_NE(png_image_write_to_file(&png, "data/pic/badge.png", 0, rgba.data(), 0, nullptr), 0);

  Texture* badge = GetTexture("badge.png", D3DFMT_A8R8G8B8);
  ASSERT_NE(badge, NullTexture);
  ASSERT_NE(DeviceTextureOf(badge), nullptr);
  EXPECT_EQ(badge->format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(badge->width, 4);
  EXPECT_EQ(badge->alphaRef, 0);

  ClearTarget(0xFF0000FFu, 1, 1);
  BeginBatch2D(CreateMaterial(badge, 0, 0, 1, 0, nullptr));
  PointFiltered();
  SetBlendMode(1, 0, 0, 0);
  FullQuad(0xFFFFFFFFu);
  FlushBatch2D();
  std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "png_badge");
  ExpectNear(At(rgb, 10, 30), {0, 255, 0}, 0, "opaque half");
  ExpectNear(At(rgb, 80, 30), {0, 0, 255}, 0, "transparent half shows the background");
}

}  // namespace
