// Text drawing with the glyph font: one textured quad per character from
// the font atlases, through the 2D batch (screen units, y down) or the 3D
// batch (camera space, y up), and a pixel painter for the host console.
//
// Inside any text "^0".."^7" select black, red, green, yellow, blue,
// magenta, cyan, white (bits 0, 1, 2 of the digit are red, green, blue) and
// "^8" returns to the caller's colour; colour codes are never drawn. A caret
// followed by anything else is an ordinary character.
#pragma once
#include <cstdint>

#include "gfx/colour.h"
#include "platform/win_types.h"

// DrawText modes.
constexpr int TEXT_COLOUR_CODES = 0;  // codes change the colour
constexpr int TEXT_DARK_BOX = 1;      // as 0, with a dark box behind the text
constexpr int TEXT_NO_CODES = 2;      // codes are skipped and keep the colour

// Draws the text with its top-left corner at (x, y) in screen units; size
// is the width of the 7-unit glyph box, height the height of each
// character; colour 0xAARRGGBB. cursor: byte index at which the text cursor
// ("|" in white) is drawn, -1 for none; it blinks at 1 Hz by the game clock
// and is never drawn on the digit of a colour code.
void DrawText(const char* text, float x, float y, float size, float height, uint32_t colour, int mode,
              int cursor);

// DrawText in translucent black (0xC0000000), colour codes on, no cursor.
void DrawTextBlack(const char* text, float x, float y, float size, float height);

// With "Allow Drop" not 0 first an opaque black copy (codes skipped) at
// (x + 0.0025, y + 0.005); then the text with colour codes, no cursor.
void DrawTextShadowed(const char* text, float x, float y, float size, float height, uint32_t colour);

// DrawTextShadowed centred on the screen, or on its upper half.
void DrawTextCentred(const char* text, float size, float height, uint32_t colour);
void DrawTextCentredHigh(const char* text, float size, float height, uint32_t colour);

// The text as quads in camera space through the 3D batch: (x, y, z) is the
// top-left corner (metres, y up). Mode 2 skips colour codes; 0 and 1 apply
// them, a digit 0..7 keeping the caller's alpha. No box, no cursor.
void DrawText3D(const char* text, float x, float y, float z, float size, float height, uint32_t colour,
                int mode);

// Paints the text pixel by pixel with the coverage bitmaps into the console
// window at pixel (x, y), blending the text colour over the background by
// coverage (pixels of coverage 32 or less are left alone). Painting stops at
// the first character that would pass x + widthLimit. cursor as DrawText
// (an 11-pixel white line; no blinking).
void DrawTextToDC(HWND window, const char* text, int x, int y, const Colour* textColour,
                  const Colour* background, int widthLimit, int cursor);

// Adds a filled regular polygon of `segments` sides around (x, y) to the
// open 2D batch, in screen units; the vertical radius is scaled by the
// screen's aspect when aspect is set (and by 1/3 more on a wide screen).
void DrawFilledCircle(int segments, float x, float y, float radius, uint32_t colour, int aspect);
