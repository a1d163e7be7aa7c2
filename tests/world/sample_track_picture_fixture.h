// The set-up of pictures of the sample track on the OpenGL device: the
// fixed-point tables and the palette, a field of view of 1.2 on the
// picture's size and a white sun; the light-map atlas is freed afterwards.
#pragma once
#include "support/fixed_math_ready.h"
#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/palette.h"
#include "gfx/puff_picture_fixture.h"
#include "world/light_map_texture.h"

class SampleTrackPicture : public EffectPicture {
 protected:
  void SetUp() override {
    EffectPicture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PrepareFixedMath();
    SetupPalette();
    savedFov_ = FovScale;
    FovScale = 1.2f;
    savedWidth_ = ScreenWidth, savedHeight_ = ScreenHeight;
    ScreenWidth = kW, ScreenHeight = kH;
    camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
  }
  void TearDown() override {
    FreeLightMapTexture();
    FovScale = savedFov_;
    ScreenWidth = savedWidth_, ScreenHeight = savedHeight_;
    EffectPicture::TearDown();
  }

  float savedFov_ = 1.0f;
  int32_t savedWidth_ = 0, savedHeight_ = 0;
};
