// The font atlases across a release of the graphics resources on the
// OpenGL device: the atlas slots never keep a material that was freed, and
// text drawn before the atlases are built again shows nothing.
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "gfx/text_drawing.h"
#include "puff_picture_fixture.h"

namespace {

using FontAtlasReset = EffectPicture;

int Lit(const std::vector<uint8_t>& rgb) {
  int n = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) n += rgb[i] + rgb[i + 1] + rgb[i + 2] > 0;
  return n;
}

TEST_F(FontAtlasReset, FreeingTheGraphicsResourcesEmptiesTheAtlasSlots) {
  ASSERT_EQ(LoadGlyphs(), 1);
  BuildFontAtlas();
  ASSERT_NE(FontAtlas[0], nullptr);

  FreeGraphicsResources(1);
  for (int i = 0; i < FONT_ATLASES; i++) EXPECT_EQ(FontAtlas[i], nullptr) << "atlas " << i;
  BeginScene();
  ClearTarget(0xFF000000u, 1, 1);
  DrawText("AAAA", -0.9f, -0.5f, 0.1f, 0.3f, 0xFFFFFFFFu, TEXT_NO_CODES, -1);
  EXPECT_EQ(Lit(ReadBack()), 0) << "no atlas: the text shows nothing";

  // Built again, the text draws.
  BuildFontAtlas();
  ASSERT_NE(FontAtlas[0], nullptr);
  DrawText("AAAA", -0.9f, -0.5f, 0.1f, 0.3f, 0xFFFFFFFFu, TEXT_NO_CODES, -1);
  std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "text_after_reset");
  EXPECT_GT(Lit(rgb), 50);

  ShutdownDevice();
  for (int i = 0; i < FONT_ATLASES; i++) EXPECT_EQ(FontAtlas[i], nullptr) << "atlas " << i << " after shutdown";
  FreeGlyphs();
}

}  // namespace
