/*
 * Draws the title band and its lines anew at each call and keeps no state. Both public functions
 * take the edges from TitleBandExtent, so what is placed below TitleBandBottom agrees with the
 * band as drawn.
 */
#include "screens/title_overlay.h"

#include "base/language_texts.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/glyph_font.h"
#include "gfx/special_textures.h"
#include "gfx/text_drawing.h"

namespace {

constexpr float kTextSize = 0.03f, kTextHeight = 0.05f;

void CentredLine(const char* text, float centreX, float y, uint32_t colour) {
  float x = centreX - GetTextWidth(text, kTextSize) * 0.5f;
  DrawText(text, x, y, kTextSize, kTextHeight, colour, TEXT_COLOUR_CODES, -1);
}

// The band's vertical extent in screen units for the mode, at the current
// screen size.
void TitleBandExtent(int mode, float* top, float* bottom) {
  float width = static_cast<float>(ScreenWidth);
  if (IsWideScreen()) width /= 3.0f;
  // Half the band's height. At 1024 by 768, not wide, it is 1024 * 0.96 * 0.34 / 768, about 0.435,
  // so a top band runs from -0.95 to about -0.08. A screen height of 0 gives an empty band instead
  // of a division by zero.
  float h = ScreenHeight > 0 ? width * 0.96f * 0.34f / static_cast<float>(ScreenHeight) : 0.0f;
  float centre = mode == TITLE_INTRO ? 0.0f : h - 0.95f;
  *top = centre - h;
  *bottom = centre + h;
  if (mode != TITLE_INTRO && *bottom > 0.0f) *bottom = 0.0f;
}

}  // namespace

float TitleBandBottom(int mode) {
  float top, bottom;
  TitleBandExtent(mode, &top, &bottom);
  return bottom;
}

void DrawTitleOverlay(uint32_t colour, int mode) {
  float top, bottom;
  TitleBandExtent(mode, &top, &bottom);
  DrawQuad2D(IntroPictureMaterial, -0.96f, top, 0.96f, bottom, 0.0f, 0.005f, 1.0f, 0.335f, colour);
  if (mode == TITLE_BAND_ONLY) return;
  if (mode == TITLE_CLOSING) CentredLine(TXT_3a_zovstats, 0.0f, 0.76f, 0xFFB4B4B4u);
  else if (mode != TITLE_MAIN_MENU) CentredLine(TXT_3a_webaddrs, 0.0f, 0.76f, colour);
  CentredLine(TXT_3a_titlelin, mode == TITLE_MAIN_MENU ? 0.1f : 0.0f, 0.86f, colour);
}
