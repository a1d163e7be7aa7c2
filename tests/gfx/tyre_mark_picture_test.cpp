// A tyre-mark strip drawn with the sample data's "RACELINEALPHA" texture.
#include "gfx/camera.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/transforms.h"
#include "gfx/tyre_marks.h"
#include "puff_picture_fixture.h"

namespace {

using TyreMarkPicture = EffectPicture;

TEST_F(TyreMarkPicture, StripDarkensTheGroundAndFadesInAtItsStart) {
  ClearTarget(0xFFB0B0B0u, 1, 1);
  SetViewMatrix(nullptr);  // the marks are laid in view space here
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
  ClearTyreMarks();
  // A strip 6 m high across the view 20 m ahead, sampled every 0.5 m from
  // 8 m left of the centre to 12 m right of it.
  int previous = -1;
  for (int i = 0; i <= 40; i++) {
    const Fixed x = -8 * 65536 + i * 32768;
    FixedVec a{x, -3 * 65536, 20 * 65536}, b{x, 3 * 65536, 20 * 65536};
    previous = AddTyreMark(&a, &b, 1.0f, previous, 3);
  }
  DrawTyreMarks(0, 0);
  std::vector<uint8_t> picture = ReadBack();
  Save(picture, "tyre_mark_strip");
  Texture* rubber = FindTexture("RACELINEALPHA");
  ASSERT_NE(rubber, nullptr);
  EXPECT_EQ(rubber->width, 64) << "the sample data's tyre-mark texture";
  // Pixel columns: the view is between 20 and 40 m wide at 20 m.
  const PictureRgb middle = At(picture, kW * 5 / 8, kH / 2);
  EXPECT_LT(middle.r, 120) << "black rubber over the grey";
  const PictureRgb above = At(picture, kW * 5 / 8, 2);
  EXPECT_EQ(above.r, 0xB0) << "nothing outside the strip";
  // The first segment (alpha 0) at -8 m fades in towards the next at -7.5 m.
  int x = 0;
  while (x < kW / 2 && At(picture, x, kH / 2).r == 0xB0) x++;
  ASSERT_LT(x, kW / 2) << "the strip starts left of the centre";
  EXPECT_GT(At(picture, x, kH / 2).r, middle.r) << "the strip fades in from its first segment";

  // The same marks outside the drawn window leave the ground untouched.
  ClearTarget(0xFFB0B0B0u, 1, 1);
  DrawTyreMarks(5, 9);
  EXPECT_EQ(At(ReadBack(), kW * 5 / 8, kH / 2).r, 0xB0);
  ClearTyreMarks();
}

}  // namespace
