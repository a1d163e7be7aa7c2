// The design of the sample glyph font: each character is a short recipe of
// strokes on the 7 x 9 glyph box (x right, y up; baseline at y = 2, capitals
// 8.4 high, small letters 6.2, descenders down to 0.4).
//
// A recipe is a list of items separated by ";":
//   P x,y x,y ...          a polyline stroke through the points
//   A cx,cy,rx,ry,a0,a1    an elliptic arc stroke from angle a0 to a1
//                          (degrees, counter-clockwise when a1 > a0)
//   D x,y                  a dot
//   F x,y x,y x,y          a filled triangle (its corners are the outline)
//   W w                    the advance: an invisible point at x = w
// Accented letters are a base recipe plus an accent (see GlyphAccent).
#pragma once
#include <string>

// Accents placed over (or, for the cedilla, under) a base letter.
enum GlyphAccent { ACCENT_NONE, ACCENT_GRAVE, ACCENT_ACUTE, ACCENT_CIRCUMFLEX, ACCENT_TILDE,
                   ACCENT_DIAERESIS, ACCENT_RING, ACCENT_CARON, ACCENT_CEDILLA, ACCENT_DOT };

struct GlyphShape {
  std::string recipe;   // strokes of the letter itself
  GlyphAccent accent;   // ACCENT_NONE for most characters
};

// The shape of a character code 32..255 (an empty recipe: no outline).
GlyphShape GlyphShapeFor(int code);
