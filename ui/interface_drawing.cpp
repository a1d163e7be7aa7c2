/*
 * Draws the button list through the 2D batch, then has the message list drop its old lines and
 * draw the rest. DrawButtons works out from the shared mouse state whether a button looks pressed,
 * then sends labels to DrawLabel and the other kinds to DrawBoxed. Those two read the fields of a
 * Button by its kind, fit the text to the rectangle and build on DrawBevelBox and DrawFlatRect.
 * Each of these primitives begins and flushes its own batch, so the order of calls is the order of
 * layering.
 */
#include "ui/interface_drawing.h"

#include <cstdio>
#include <cstring>

#include "ui/button_list.h"
#include "ui/message_list.h"
#include "ui/key_state.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "gfx/text_drawing.h"
#include "base/race_time_format.h"

void (*FrameHook)(void* argument) = nullptr;
void* FrameHookArgument = nullptr;

namespace {

constexpr DWORD kAlphaBlendState = 27;
// Formatted and starred texts are cut to 159 characters plus the terminator.
constexpr int kShownTextSize = 160;

uint32_t Pack(const Colour* c) { return PackColour(c->r, c->g, c->b); }

// Keeps a shaded channel within 0 to 255, because PackBoxColour adds the shifted parts and an
// overflow would carry into the next channel: 230 + 60 gives 255, 100 - 120 gives 0.
int Channel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

uint32_t Shade(const Colour* c, int delta, int translucent) {
  return PackBoxColour(Channel(c->r + delta), Channel(c->g + delta), Channel(c->b + delta), translucent);
}

// A quad of four coloured corners, clockwise on screen.
void ShadedQuad(int tl, int tr, int br, int bl) {
  AddTriangle(tl, tr, br);
  AddTriangle(tl, br, bl);
}

// A slot is a pointer to a text pointer, followed at draw time, so a text swapped behind it shows
// at the next draw. A null slot or null text gives an empty string.
const char* SlotText(const char* const* slot) { return slot && *slot ? *slot : ""; }

// The label kinds: text from the left edge (right edge for kind 8),
// shrunk to fit the rectangle unless it has no width.
void DrawLabel(const Button& b) {
  char shown[kShownTextSize];
  const char* text = b.text.Ptr<const char>();
  // The number kinds use the button's text as their format; a null one becomes an empty format
  // instead of reaching snprintf.
  const char* format = text ? text : "";
  switch (b.kind) {
    case BUTTON_FLOAT_LABEL: std::snprintf(shown, sizeof shown, format, b.value.Float()); text = shown; break;
    case BUTTON_MILLI_LABEL: std::snprintf(shown, sizeof shown, format, b.value.Float() * 0.001f); text = shown; break;
    case BUTTON_DEGREE_LABEL:
      std::snprintf(shown, sizeof shown, format, b.value.Float() * 180.0f / 3.14159265f);
      text = shown;
      break;
    case BUTTON_INT_LABEL: std::snprintf(shown, sizeof shown, format, b.value.Int()); text = shown; break;
    case BUTTON_TIME_LABEL: FormatRaceTime(shown, format, 0, b.value.Int(), sizeof shown); text = shown; break;
    default: break;
  }
  // Only kinds without a number can still be null here, since the others now point at the local
  // buffer.
  if (!text) return;
  int cursor = b.kind == BUTTON_CURSOR_LABEL ? b.a.Int() : -1;
  // Characters are three quarters of the row high and half as wide as high, with an eighth of the
  // row free above: a row of 0.08 gives h 0.06, c 0.03 and top y0 + 0.01.
  float h = 0.75f * (b.y1 - b.y0);
  float c = 0.375f * (b.y1 - b.y0);
  float top = b.y0 + 0.125f * (b.y1 - b.y0);
  float w = GetTextWidth(text, c);
  int mode = DisplayModeStack[DisplayModeDepth];
  // In display modes other than 0 and 1 a translucent black plate goes behind the text, so it must
  // be drawn first. A title's plate follows the measured text instead of its rectangle.
  if (mode != 0 && mode != 1 && b.x0 != b.x1) {
    float right = b.kind == BUTTON_TITLE ? b.x0 + w + 0.02f : b.x1;
    SetRenderStateCached(kAlphaBlendState, 1);
    DrawFlatRect(b.x0, b.y0, right, b.y1, 0x60000000u);
    SetRenderStateCached(kAlphaBlendState, 0);
  }
  float room = b.x1 - b.x0 - 0.01f;
  if (room < 0) room = 0;
  // Only the width shrinks, the height stays: a rectangle 0.31 wide leaves room for 0.30, so a
  // text 0.40 wide has its character width scaled by 0.75.
  if (b.x1 != b.x0 && w > room) {
    c *= w > 0 ? room / w : 1.0f;
    w = room;
  }
  // Right alignment needs the final width, so this comes after the shrinking.
  float x = b.kind == BUTTON_RIGHT_LABEL ? b.x1 - 0.005f - w : b.x0 + 0.005f;
  DrawText(text, x, top, c, h, Pack(b.colour), TEXT_COLOUR_CODES, cursor);
}

// Centred text of the boxed kinds, moved down 0.005 while pressed.
void DrawBoxText(const Button& b, const char* text, uint32_t colour, int pressed, int cursor) {
  if (!text) return;
  float h = 0.75f * (b.y1 - b.y0);
  float c = (b.kind == BUTTON_CLICK ? 0.6f : 0.5f) * h;
  float w = GetTextWidth(text, c);
  float room = b.x1 - b.x0 - 0.02f;
  if (room < 0) room = 0;
  // Unlike in DrawLabel, a rectangle without width is no exception here: its room is 0, and the
  // text shrinks to nothing.
  if (w > room) {
    c *= w > 0 ? room / w : 1.0f;
    w = room;
  }
  float x = (b.x0 + b.x1) / 2 - w / 2;
  float y = (b.y0 + b.y1) / 2 + 0.005f * pressed - h / 2;
  // This kind ignores the colour and cursor arguments.
  if (b.kind == BUTTON_CLICK)
    DrawTextBlack(text, x, y, c, h);
  else
    DrawText(text, x, y, c, h, colour, TEXT_COLOUR_CODES, cursor);
}

// One "*" per character, cut to the shown size.
const char* Stars(const char* text, char* out) {
  // The buffer must hold kShownTextSize bytes. Null gives an empty string, and a text of 200 bytes
  // gives 159 stars.
  size_t n = text ? std::strlen(text) : 0;
  if (n > kShownTextSize - 1) n = kShownTextSize - 1;
  std::memset(out, '*', n);
  out[n] = 0;
  return out;
}

// Knob centre of a slider, 0.02 inside the ends at the most.
float KnobAt(const Button& b, float fraction) {
  float p = b.x0 + fraction * (b.x1 - b.x0);
  // The negated test also catches a NaN fraction, which lands at the left end. The right limit is
  // applied last, so it wins on a slider narrower than 0.04.
  if (!(p >= b.x0 + 0.02f)) p = b.x0 + 0.02f;
  if (p > b.x1 - 0.02f) p = b.x1 - 0.02f;
  return p;
}

// Not clamped, since KnobAt holds the knob inside the track; equal limits give 0 instead of a
// division by zero. With limits -1 and 3, a value of 0 gives 0.25.
float Fraction(float v, float lo, float hi) { return hi != lo ? (v - lo) / (hi - lo) : 0.0f; }

// The track is drawn first so that the knob, 0.02 wide, lies over it.
void DrawSlider(const Button& b, int pressed, float fraction) {
  DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0);
  float p = KnobAt(b, fraction);
  DrawBevelBox(&Palette[8], pressed, p - 0.01f, b.y0 + 0.01f, p + 0.01f, b.y1 - 0.01f, 0);
}

// The thumb runs from entry text to entry a out of b entries: 20 and 50 out of 100 cover the track
// from 20% to 50% of its height. With no entries it fills the track.
void DrawScrollTrack(const Button& b, int pressed) {
  DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0);
  int total = b.b.Int();
  float top = b.y0, bottom = b.y1;
  if (total > 0) {
    top = b.y0 + (b.y1 - b.y0) * b.text.Int() / total;
    bottom = b.y0 + (b.y1 - b.y0) * b.a.Int() / total;
  }
  // Both ends of the thumb are held inside the 0.01 bevel of the track.
  auto hold = [&](float v) { return v < b.y0 + 0.01f ? b.y0 + 0.01f : (v > b.y1 - 0.01f ? b.y1 - 0.01f : v); };
  DrawBevelBox(&Palette[18], pressed, b.x0 + 0.0075f, hold(top), b.x1 - 0.0075f, hold(bottom), 0);
}

// The fields text, value, a and b change meaning with the kind: a string, a table of slots, a
// pointer to the live variable, a limit or a mask. A case must read them the way the button was
// filled. A kind without a case draws nothing.
void DrawBoxed(const Button& b, int pressed) {
  const uint32_t black = Pack(&Palette[0]);
  char shown[kShownTextSize];
  switch (b.kind) {
    case BUTTON_PLAIN:
    case BUTTON_TEXT_FIELD:
      DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0);
      // A text field shows the string that value points to; its text is not drawn here.
      DrawBoxText(b, b.kind == BUTTON_PLAIN ? b.text.Ptr<const char>() : b.value.Ptr<const char>(), black, pressed, -1);
      break;
    case BUTTON_CLICK:
      DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0);
      DrawBoxText(b, b.text.Ptr<const char>(), black, pressed, -1);
      break;
    case BUTTON_TRANSLUCENT:
      DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 1);
      DrawBoxText(b, b.text.Ptr<const char>(), black, pressed, -1);
      break;
    case BUTTON_PASSWORD:
      DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0);
      DrawBoxText(b, Stars(b.text.Ptr<const char>(), shown), black, pressed, -1);
      break;
    case BUTTON_CENTRED_TEXT: {
      static const uint32_t shades[4] = {0xFF504040u, 0xFF605050u, 0xFF404050u, 0xFF505060u};
      int a = b.a.Int();
      // Here a has two uses: -6 to -3 picks a background shade (-4 gives shades[2]), while 0 and
      // above is the cursor position. Any negative value reaches DrawBoxText as -1.
      if (a >= -6 && a <= -3) DrawFlatRect(b.x0, b.y0, b.x1, b.y1, shades[a + 6]);
      DrawBoxText(b, b.text.Ptr<const char>(), Pack(b.colour), pressed, a < 0 ? -1 : a);
      break;
    }
    case BUTTON_CENTRED_HIDDEN:
      DrawBoxText(b, Stars(b.text.Ptr<const char>(), shown), Pack(b.colour), pressed, b.a.Int() < 0 ? -1 : b.a.Int());
      break;
    case BUTTON_CYCLE:
    case BUTTON_TOGGLE:
    case BUTTON_CHOICE: {
      const char* text = "";
      if (b.kind == BUTTON_CYCLE) {
        const char* const* const* slots = b.text.Ptr<const char* const* const>();
        const int* v = b.value.Ptr<const int>();
        int index = v ? *v : 0;
        // The variable holds an index into a table of a slots. A null variable counts as index 0,
        // and an index outside the table shows an empty text.
        if (slots && index >= 0 && index < b.a.Int()) text = SlotText(slots[index]);
      } else if (b.kind == BUTTON_TOGGLE) {
        const char* const* const* slots = b.text.Ptr<const char* const* const>();
        const int* v = b.value.Ptr<const int>();
        // Here a is a bit mask: a variable of 6 with mask 4 shows slot 1, with mask 1 slot 0.
        if (slots) text = SlotText(slots[(v && (*v & b.a.Int())) ? 1 : 0]);
      } else {
        text = SlotText(b.text.Ptr<const char* const>());
      }
      DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0);
      DrawBoxText(b, text, black, pressed, -1);
      break;
    }
    case BUTTON_HELP:
    case BUTTON_SCROLL_UP:
    case BUTTON_SCROLL_DOWN:
    case BUTTON_INT_BOX: {
      const char* text = "?";
      if (b.kind == BUTTON_SCROLL_UP) text = SymbolText[2];
      if (b.kind == BUTTON_SCROLL_DOWN) text = SymbolText[3];
      if (b.kind == BUTTON_INT_BOX) {
        std::snprintf(shown, sizeof shown, b.text.raw ? b.text.Ptr<const char>() : "%d", b.value.Int());
        text = shown;
      }
      DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0);
      DrawBoxText(b, text, black, pressed, -1);
      break;
    }
    case BUTTON_FLOAT_SLIDER:
    case BUTTON_MILLI_SLIDER:
    case BUTTON_ANGLE_SLIDER: {
      const float* v = b.value.Ptr<const float>();
      // The variable and both limits are floats in the same unit, so the three kinds can share
      // this fraction.
      DrawSlider(b, pressed, Fraction(v ? *v : 0.0f, b.text.Float(), b.a.Float()));
      break;
    }
    case BUTTON_BYTE_SLIDER: {
      const uint8_t* v = b.value.Ptr<const uint8_t>();
      DrawSlider(b, pressed, Fraction(v ? *v : 0, static_cast<float>(b.text.Int()), static_cast<float>(b.a.Int())));
      break;
    }
    case BUTTON_SHORT_SLIDER: {
      const uint16_t* v = b.value.Ptr<const uint16_t>();
      // No limits are stored for this kind: 32767 is the middle of the track, and 65535 comes out
      // just above 1, which KnobAt holds at the end.
      DrawSlider(b, pressed, (v ? *v : 0) / 65534.0f);
      break;
    }
    case BUTTON_SCROLL_TRACK: DrawScrollTrack(b, pressed); break;
    // The packed colour is in value itself, which is why DrawButtons lets this kind through
    // without a colour pointer.
    case BUTTON_FLAT: DrawFlatRect(b.x0, b.y0, b.x1, b.y1, static_cast<uint32_t>(b.value.raw)); break;
    case BUTTON_SWATCH: DrawBevelBox(b.colour, pressed, b.x0, b.y0, b.x1, b.y1, 0); break;
    default: break;
  }
}

// Must name each kind meant for DrawLabel; one left out goes to DrawBoxed, which has no case for
// it and draws nothing.
bool IsLabel(int kind) {
  switch (kind) {
    case BUTTON_TITLE: case BUTTON_LABEL: case BUTTON_CURSOR_LABEL: case BUTTON_RIGHT_LABEL:
    case BUTTON_FLOAT_LABEL: case BUTTON_MILLI_LABEL: case BUTTON_DEGREE_LABEL: case BUTTON_INT_LABEL:
    case BUTTON_TIME_LABEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t PackBoxColour(int r, int g, int b, int translucent) {
  // The parts are added unmasked, so each channel must already be within 0 to 255. For example,
  // 16, 32, 48 translucent gives 0x60102030.
  return (static_cast<uint32_t>(translucent ? 0x60 : 0xFF) << 24) + (static_cast<uint32_t>(r) << 16) +
         (static_cast<uint32_t>(g) << 8) + static_cast<uint32_t>(b);
}

void DrawFlatRect(float x0, float y0, float x1, float y1, uint32_t colour) {
  BeginBatch2D(nullptr);
  int a = AddVertex2DUnit(x0, y0, 0, 0, colour);
  int b = AddVertex2DUnit(x0, y1, 0, 1, colour);
  int c = AddVertex2DUnit(x1, y0, 1, 0, colour);
  int d = AddVertex2DUnit(x1, y1, 1, 1, colour);
  // The vertices were added in the order top left, bottom left, top right, bottom right; these
  // indices restore the clockwise order that ShadedQuad uses.
  AddTriangle(a, c, d);
  AddTriangle(a, d, b);
  FlushBatch2D();
}

void DrawBevelBox(const Colour* colour, int pressed, float x0, float y0, float x1, float y1, int translucent) {
  BeginBatch2D(nullptr);
  // Blending has to stay on until the flush below has submitted the triangles.
  if (translucent) SetRenderStateCached(kAlphaBlendState, 1);
  uint32_t base = Shade(colour, 0, translucent);
  uint32_t dark = Shade(colour, -20, translucent);
  uint32_t light = Shade(colour, 60, translucent);
  uint32_t darker = Shade(colour, -120, translucent);
  // Pressing swaps both pairs, so the light seems to come from below. A channel of 120 gives a
  // face from 120 to 100 with outer edges 180 and 0; pressed, the face runs from 100 to 120 with
  // edges 0 and 180.
  uint32_t faceTop = pressed ? dark : base;
  uint32_t faceBottom = pressed ? base : dark;
  uint32_t outerTop = pressed ? darker : light;
  uint32_t outerBottom = pressed ? light : darker;
  float ix0 = x0 + 0.01f, iy0 = y0 + 0.01f, ix1 = x1 - 0.01f, iy1 = y1 - 0.01f;
  // The face.
  int f0 = AddVertex2DUnit(ix0, iy0, 0, 0, faceTop);
  int f1 = AddVertex2DUnit(ix1, iy0, 0, 0, faceTop);
  int f2 = AddVertex2DUnit(ix1, iy1, 0, 0, faceBottom);
  int f3 = AddVertex2DUnit(ix0, iy1, 0, 0, faceBottom);
  ShadedQuad(f0, f1, f2, f3);
  // Top bevel: outer top edge colour to the face's top colour.
  int t0 = AddVertex2DUnit(x0, y0, 0, 0, outerTop);
  int t1 = AddVertex2DUnit(x1, y0, 0, 0, outerTop);
  int t2 = AddVertex2DUnit(ix1, iy0, 0, 0, faceTop);
  int t3 = AddVertex2DUnit(ix0, iy0, 0, 0, faceTop);
  ShadedQuad(t0, t1, t2, t3);
  // Bottom bevel: the face's bottom colour to the outer bottom edge colour.
  int b0 = AddVertex2DUnit(ix0, iy1, 0, 0, faceBottom);
  int b1 = AddVertex2DUnit(ix1, iy1, 0, 0, faceBottom);
  int b2 = AddVertex2DUnit(x1, y1, 0, 0, outerBottom);
  int b3 = AddVertex2DUnit(x0, y1, 0, 0, outerBottom);
  ShadedQuad(b0, b1, b2, b3);
  // Left bevel: outer edge in the face's top colour, to the face.
  int l0 = AddVertex2DUnit(x0, y0, 0, 0, faceTop);
  int l1 = AddVertex2DUnit(x0, y1, 0, 0, faceTop);
  // The inner corners are the face's own vertices, so each side bevel adds only two new ones.
  ShadedQuad(l0, f0, f3, l1);
  // Right bevel: outer edge in the face's bottom colour, to the face.
  int r0 = AddVertex2DUnit(x1, y0, 0, 0, faceBottom);
  int r1 = AddVertex2DUnit(x1, y1, 0, 0, faceBottom);
  ShadedQuad(f1, r0, r1, f2);
  FlushBatch2D();
  // Blending ends up off, whatever it was before the call.
  if (translucent) SetRenderStateCached(kAlphaBlendState, 0);
}

void DrawButtons() {
  float px, py;
  PixelToScreenUnits(Mouse.x, Mouse.y, &px, &py);
  const ButtonMouseState& m = ButtonMouse;
  for (int i = 0; i < Buttons.count; ++i) {
    const Button& b = Buttons.buttons[i];
    // The other kinds dereference the colour, so without one they are skipped. A flat rectangle
    // carries its colour in value, and a scroll area draws nothing.
    if (!b.colour && b.kind != BUTTON_FLAT && b.kind != BUTTON_SCROLL_AREA) continue;
    if (IsLabel(b.kind)) {
      DrawLabel(b);
      continue;
    }
    // Both the point of the press and the present cursor must lie inside: dragging off the button
    // raises it again, dragging back sinks it.
    int pressed = m.pendingPress && b.owner && ButtonContains(b, m.pressX, m.pressY) && ButtonContains(b, px, py);
    DrawBoxed(b, pressed);
  }
}

void DrawInterface() {
  // Fog is not switched back on here, so later drawing that needs it must enable it itself.
  if (FogEnabled) EnableFog(0);
  DrawButtons();
  ExpireMessages();
  DrawMessageLines();
}
