// A dust puff drawn through the 3D batch with the sample data's
// "DUSTALPHA" texture.
#include "gfx/puffs.h"
#include "puff_picture_fixture.h"

namespace {

using PuffPicture = EffectPicture;

TEST_F(PuffPicture, DustPuffFacesTheCameraAndFadesWithAge) {
  const float lod = CfgSmokeLOD;
  CfgSmokeLOD = 1.0f;  // s = 255 - 96 = 159
  ClearTarget(0xFF000000u, 1, 1);
  ClearPuffs();
  const Colour sand = {230, 200, 150, 255};
  // 20 m ahead, 5 m radius: half the width of a view 20 m wide at that depth.
  AddPuff(FixedVec{0, 0, 20 * 65536}, FixedVec{0, 0, 0}, 5 * 65536, 9 * 65536, &sand, 2000);
  // One behind the near limit of 1 m: skipped.
  AddPuff(FixedVec{0, 0, 65536 / 2}, FixedVec{0, 0, 0}, 65536, 65536, &sand, 2000);
  DrawPuffs();
  std::vector<uint8_t> young = ReadBack();
  Save(young, "dust_puff");
  Texture* dust = FindTexture("DUSTALPHA");
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->width, 64) << "the sample data's puff texture";
  const PictureRgb centre = At(young, kW / 2, kH / 2);
  // Texture alpha about 200 at the centre of the sample puff, vertex alpha
  // 158: about 0.49 of the sand colour over black.
  EXPECT_GT(centre.r, 70);
  EXPECT_LT(centre.r, 160);
  EXPECT_GT(centre.r, centre.b) << "the puff's own colour";
  const PictureRgb corner = At(young, 1, 1);
  EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "outside the quad";
  const PictureRgb edge = At(young, kW / 2 + kW / 4 - 2, kH / 2);
  EXPECT_LT(edge.r, centre.r / 2) << "the soft edge of the texture";

  // Half its life later the puff is larger and fainter.
  for (int i = 0; i < 100; i++) UpdatePuffs();
  ASSERT_EQ(PuffCount, 2);
  ClearTarget(0xFF000000u, 1, 1);
  DrawPuffs();
  std::vector<uint8_t> old = ReadBack();
  Save(old, "dust_puff_aged");
  EXPECT_LT(At(old, kW / 2, kH / 2).r, centre.r * 2 / 3);
  EXPECT_GT(At(old, kW / 2, kH / 2).r, 10);
  ClearPuffs();
  CfgSmokeLOD = lod;
}

}  // namespace
