/*
 * Turns text with colour codes into textured quads or window pixels. DrawText and DrawText3D
 * switch alpha blending on, hand a QuadSink to DrawGlyphs and switch blending off again, whatever
 * it was before. DrawGlyphs walks the bytes and the sink opens a batch for each run of glyphs from
 * one atlas, tracked in the shared CurrentFontAtlas. DrawTextToDC makes the same walk over codes
 * and glyphs but blends coverage bitmaps itself. DrawFilledCircle stands apart and only adds
 * triangles, so its caller must open and flush the 2D batch.
 */
#include "gfx/text_drawing.h"

#include <cmath>

#include "base/config.h"
#include "app/frame_loop.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "platform/d3d_device.h"
#include "platform/window.h"

namespace {

constexpr DWORD kAlphaBlendState = 27;
constexpr float kGap = 0.65f;  // glyph units between two characters

// The opaque colour of a code digit 0..7.
uint32_t CodeColour(int digit) {
  return PackColour((digit & 1) ? 255 : 0, (digit & 2) ? 255 : 0, (digit & 4) ? 255 : 0);
}

// Where the quads of one text go: the 2D batch (screen units, y down) or
// the 3D batch (camera space, y up).
struct QuadSink {
  bool threeD;
  float z;

  // Makes sure the batch of the glyph's atlas is open; false when the
  // glyph has no atlas to draw from.
  bool Open(const Glyph& g) {
    // A glyph refused here is simply not drawn; DrawGlyphs still advances past it, so its space
    // stays empty.
    if (g.atlas < 0 || g.atlas >= FONT_ATLASES || FontAtlas[g.atlas] == nullptr) return false;
    // Neighbouring glyphs from one atlas share a batch. A change of atlas flushes first, because
    // the quads gathered so far belong to the old texture.
    if (g.atlas != CurrentFontAtlas || CurrentBatch == nullptr) {
      if (CurrentFontAtlas >= 0) Flush();
      if (threeD)
        BeginBatch3D(FontAtlas[g.atlas]);
      else
        BeginBatch2D(FontAtlas[g.atlas]);
      CurrentFontAtlas = g.atlas;
    }
    return true;
  }
  void Flush() {
    if (threeD)
      FlushBatch3D();
    else
      FlushBatch2D();
  }
  int Vertex(float x, float y, float u, float v, uint32_t colour) {
    return threeD ? AddVertex3D(x, y, z, u, v, colour) : AddVertex2DUnit(x, y, u, v, colour);
  }
  // The glyph's quad with its top-left corner at (x, y).
  void Quad(const Glyph& g, float x, float y, float size, float height, uint32_t colour) {
    if (!Open(g)) return;
    // The advance is in units of a 7-unit box: advance 4 at size 0.07 gives a quad 0.04 wide.
    float x1 = x + g.advance * size / 7.0f;
    float y1 = threeD ? y - height : y + height;
    int tl = Vertex(x, y, g.uLeft, g.vTop, colour);
    int bl = Vertex(x, y1, g.uLeft, g.vBottom, colour);
    int tr = Vertex(x1, y, g.uRight, g.vTop, colour);
    int br = Vertex(x1, y1, g.uRight, g.vBottom, colour);
    AddTriangle(tl, tr, br);
    AddTriangle(tl, br, bl);
  }
};

const Glyph& CursorGlyph() { return GlyphTable['|' - 32]; }

// The common walk of DrawText and DrawText3D.
void DrawGlyphs(QuadSink* sink, const char* text, float x, float y, float size, float height,
                uint32_t colour, int mode, int cursor, bool keepAlpha) {
  // No atlas counts as open at the start, so the first quad begins a batch of its own.
  CurrentFontAtlas = -1;
  // The loop tests the cursor only after consuming something, so a cursor before the first byte is
  // drawn here.
  if (cursor == 0) sink->Quad(CursorGlyph(), x, y, size, height, 0xFFFFFFFFu);
  uint32_t current = colour;
  int counter = 0;
  for (int i = 0; text[i];) {
    int code = ColourCodeAt(text, i);
    if (code >= 0) {
      if (mode != TEXT_NO_CODES) {
        if (code == 8)
          current = colour;
        else if (keepAlpha)
          current = (colour & 0xFF000000u) | (CodeColour(code) & 0x00FFFFFFu);
        else
          current = CodeColour(code);
      }
      i += 2;
      // The counter steps over both bytes of a code. In "A^1B" it takes the values 1, 3 and 4, so
      // a cursor at 2, on the digit, matches nothing.
      counter += 2;
    } else {
      uint8_t c = static_cast<uint8_t>(text[i]);
      // Read as unsigned, bytes from 128 up index the table instead of turning negative. Control
      // characters draw nothing and take no width, yet count towards the cursor position.
      if (c >= 32) {
        const Glyph& g = GlyphTable[c - 32];
        sink->Quad(g, x, y, size, height, current);
        x += (g.advance + kGap) * size / 7.0f;
      }
      i += 1;
      counter += 1;
    }
    if (counter == cursor) sink->Quad(CursorGlyph(), x, y, size, height, 0xFFFFFFFFu);
  }
  // The last atlas's quads are still pending here. Text without a drawable glyph opened no batch,
  // so there is nothing to flush.
  if (CurrentFontAtlas >= 0) sink->Flush();
  CurrentFontAtlas = -1;
}

}  // namespace

void DrawText(const char* text, float x, float y, float size, float height, uint32_t colour, int mode,
              int cursor) {
  // The cursor shows for milliseconds 0 to 500 of each second and is hidden from 501 to 999; -1
  // never equals the byte counter.
  if (static_cast<uint32_t>(GameClockMs) % 1000u > 500u) cursor = -1;
  SetRenderStateCached(kAlphaBlendState, 1);
  // The box is an untextured batch of its own, flushed before any glyph so that it lies behind the
  // text.
  if (mode == TEXT_DARK_BOX) {
    float x1 = x + GetTextWidth(text, size);
    BeginBatch2D(nullptr);
    int a = AddVertex2DUnit(x, y, 0, 0, 0x70000000u);
    int b = AddVertex2DUnit(x1, y, 1, 0, 0x70000000u);
    int c = AddVertex2DUnit(x1, y + height, 1, 1, 0x70000000u);
    int d = AddVertex2DUnit(x, y + height, 0, 1, 0x70000000u);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
    FlushBatch2D();
  }
  QuadSink sink{false, 0.0f};
  DrawGlyphs(&sink, text, x, y, size, height, colour, mode, cursor, false);
  SetRenderStateCached(kAlphaBlendState, 0);
}

void DrawTextBlack(const char* text, float x, float y, float size, float height) {
  // Codes in the text still switch to opaque colours, since DrawText does not keep the caller's
  // alpha.
  DrawText(text, x, y, size, height, 0xC0000000u, TEXT_COLOUR_CODES, -1);
}

void DrawTextShadowed(const char* text, float x, float y, float size, float height, uint32_t colour) {
  // The shadow goes first so that the text covers it, and it ignores codes so that it stays black
  // under coloured words.
  if (CfgAllowDrop != 0) DrawText(text, x + 0.0025f, y + 0.005f, size, height, 0xFF000000u, TEXT_NO_CODES, -1);
  DrawText(text, x, y, size, height, colour, TEXT_COLOUR_CODES, -1);
}

void DrawTextCentred(const char* text, float size, float height, uint32_t colour) {
  float width = GetTextWidth(text, size);
  DrawTextShadowed(text, -width / 2.0f, -height / 2.0f, size, height, colour);
}

void DrawTextCentredHigh(const char* text, float size, float height, uint32_t colour) {
  float width = GetTextWidth(text, size);
  // The origin is the screen centre with y down, so -0.5 is the middle of the upper half: a height
  // of 0.1 puts the top edge at -0.55.
  DrawTextShadowed(text, -width / 2.0f, -0.5f - height / 2.0f, size, height, colour);
}

void DrawText3D(const char* text, float x, float y, float z, float size, float height, uint32_t colour,
                int mode) {
  D3DMATRIX saved{};
  static const D3DMATRIX identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  if (EngineDevice) {
    // The vertices are already in camera space, so the view must be identity while they are drawn.
    // DrawGlyphs flushes before it returns, which lets the saved view be put back afterwards.
    EngineDevice->GetTransform(D3DTS_VIEW, &saved);
    EngineDevice->SetTransform(D3DTS_VIEW, &identity);
  }
  SetRenderStateCached(kAlphaBlendState, 1);
  QuadSink sink{true, z};
  DrawGlyphs(&sink, text, x, y, size, height, colour, mode == TEXT_NO_CODES ? TEXT_NO_CODES : TEXT_COLOUR_CODES,
             -1, true);
  SetRenderStateCached(kAlphaBlendState, 0);
  if (EngineDevice) EngineDevice->SetTransform(D3DTS_VIEW, &saved);
}

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;

void PaintCursor(HWND window, int x, int y) {
  for (int i = 0; i < 11; ++i) SetWindowPixel(window, x, y + i, kWhite);
}

}  // namespace

void DrawTextToDC(HWND window, const char* text, int x, int y, const Colour* textColour,
                  const Colour* background, int widthLimit, int cursor) {
  int limit = x + widthLimit;
  Colour ink = *textColour;
  if (cursor == 0) PaintCursor(window, x, y);
  int counter = 0;
  for (int i = 0; text[i];) {
    int code = ColourCodeAt(text, i);
    if (code >= 0) {
      if (code == 8) {
        ink = *textColour;
      } else {
        ink.r = (code & 1) ? 255 : 0;
        ink.g = (code & 2) ? 255 : 0;
        ink.b = (code & 4) ? 255 : 0;
      }
      i += 2;
      counter += 2;
    } else {
      uint8_t c = static_cast<uint8_t>(text[i]);
      if (c >= 32) {
        const Glyph& g = GlyphTable[c - 32];
        // The first character that does not fit ends the whole walk, even if a narrower one
        // follows, and a later cursor is not painted. With a limit of 20 pixels and glyphs 6 wide,
        // starts at 0, 7 and 14 fit (14 + 6 = 20) and 21 does not.
        if (x + g.bitmapWidth > limit) break;
        for (int row = 0; row < GLYPH_BITMAP_ROWS; ++row)
          for (int col = 0; col < g.bitmapWidth; ++col) {
            int l = g.bitmap[row * g.bitmapWidth + col];
            if (l <= 32) continue;
            // The weights add up to 255 but the shift divides by 256, so full coverage of ink 255
            // gives 254.
            uint32_t r = (background->r * (255 - l) + ink.r * l) >> 8;
            uint32_t gr = (background->g * (255 - l) + ink.g * l) >> 8;
            uint32_t b = (background->b * (255 - l) + ink.b * l) >> 8;
            // Red goes in the lowest byte, the order of a Win32 COLORREF, unlike the 0xAARRGGBB
            // colours of the batches.
            SetWindowPixel(window, x + col, y + row, r | (gr << 8) | (b << 16));
          }
        x += g.bitmapWidth + 1;
      }
      i += 1;
      counter += 1;
    }
    // One pixel back puts the line in the gap left after the previous glyph.
    if (counter == cursor) PaintCursor(window, x - 1, y);
  }
  ShowWindowSurface(window);
}

void DrawFilledCircle(int segments, float x, float y, float radius, uint32_t colour, int aspect) {
  float ry = radius;
  if (aspect && ScreenHeight > 0) {
    ry = radius * static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight);
    if (IsWideScreen()) ry /= 3.0f;
  }
  // A fan around the centre: 4 segments make 5 vertices and 4 triangles.
  int centre = AddVertex2DUnit(x, y, 0, 0, colour);
  int first = AddVertex2DUnit(x + radius, y, 0, 0, colour);
  int previous = first;
  for (int i = 1; i <= segments; ++i) {
    // The last step reuses the first rim vertex, so the outline closes exactly without rounding
    // error.
    int rim = first;
    if (i < segments) {
      float a = i * 2.0f * 3.14159265f / segments;
      // Subtracting the sine runs the rim anticlockwise on a y-down screen; the order centre, rim,
      // previous then winds clockwise, as the glyph quads do.
      rim = AddVertex2DUnit(x + radius * std::cos(a), y - ry * std::sin(a), 0, 0, colour);
    }
    AddTriangle(centre, rim, previous);
    previous = rim;
  }
}
