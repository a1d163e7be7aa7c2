// The round instruments of the race view and of the cockpit clocks
// texture: a dial with a labelled scale, tick marks and a needle, or a
// digital speed read-out. Positions are screen units (-1 to 1 across, y
// down); the clocks texture is drawn in the same units over the texture.
//
// A dial's scale starts at -0.666 pi radians and sweeps -1.3 pi (234
// degrees clockwise); angles are measured from the +x axis towards the top
// of the screen, so the scale runs from lower left over the top to the
// right.
#pragma once
#include <cstdint>

// Dial styles.
constexpr int32_t DIAL_DIGITAL = 1;       // a digital speed read-out
constexpr int32_t DIAL_EVERY_FOURTH = 2;  // labelled every 4th mark
constexpr int32_t DIAL_HALF_STEPS = 3;    // a half-step mark between labelled marks
constexpr int32_t DIAL_TENTHS = 4;        // as 2, labels with one decimal

constexpr float DIAL_START = -0.666f * 3.14159265f;  // radians
constexpr float DIAL_SWEEP = -1.3f * 3.14159265f;    // radians

// One instrument. The first three fields are filled in one go by
// Engine::GetRevDialRange (range, step left alone, redFrom), so their order
// is part of the record.
struct Dial {
  int32_t range = 0;          // value at the end of the scale
  int32_t step = 0;           // value between two labelled scale steps
  int32_t redFrom = -1;       // scale value from which the tick marks are red; -1 none
  float centreX = 0.0f;       // centre of the dial
  float centreY = 0.0f;
  int32_t style = 0;          // DIAL_*; any other value: every mark labelled
  float radiusX = 0.1f;       // radii of the dial
  float radiusY = 0.1f;
  int32_t spare = 0;
  const char* label = nullptr;  // caption drawn inside the dial, or null
  float value = 0.0f;         // the value shown; for the digital read-out a speed in m/s
};

// --- The needle dial ---------------------------------------------------------

constexpr int DIAL_MAX_MARKS = 240;  // marks past this are not drawn

// A quadrilateral of the dial, corners in drawing order.
struct DialQuad {
  float x[4], y[4];
  uint32_t colour;  // packed
};

struct DialLabel {
  char text[16];
  float x, y;  // top-left corner of the text
};

// The dial of one frame, computed by LayoutDial and drawn by DrawDial.
struct DialLayout {
  int markCount;                     // marks drawn (scale positions, the end included)
  DialQuad marks[DIAL_MAX_MARKS + 1];
  int labelCount;
  DialLabel labels[DIAL_MAX_MARKS + 1];
  float labelWidth, labelHeight;     // character size of the labels
  int hasCaption;
  DialLabel caption;
  float captionWidth, captionHeight;
  int hasNeedle;
  DialQuad needle;
};

// Lays out a dial of any style but the digital one. size scales the text
// (labels size x 0.032 high, the caption size x 0.1), inset the depth of
// the marks and how far in the labels sit (radius factor 1 - 0.15 x inset).
// marks = range / step (twice that for style 3); the radii are radiusX and
// radiusY x 1.36. Marks with an even counter are major (to radius factor
// 1 - 0.1 x inset, half-width 0.02 x inset x radius), odd ones minor (to
// 1 - 0.05 x inset, half-width 0.015 x inset x radius); from the mark whose
// scale value equals redFrom on, marks are red (200, 16, 16), the others in
// the "Clock Text" colour. The needle, in the "Clock Needle" colour, points
// at value / range x sweep + start from 0.16 of its length behind the
// centre to radius factor 1 - 0.1 x inset. A dial without a positive range
// and step has no scale; without a positive range, no needle.
void LayoutDial(const Dial& dial, float size, float inset, DialLayout* out);

// --- The digital read-out ------------------------------------------------------

struct DigitalSpeedLayout {
  int digitCount;        // 1 to 3
  DialLabel digits[3];   // left to right
  float digitWidth, digitHeight;
  DialLabel unit;        // "mph" or "km/h"
  float unitWidth, unitHeight;
};

// Lays out the digital speed of a style 1 dial: the speed (value m/s x 3.6
// with "Miles KM" set, else x 2.237) as an integer; 0 and nothing to draw
// at 1000 or more. Character height radiusX, width 0.6 x height; three
// digit slots one width wide from centreX - 2 x width, each digit at the
// right edge of its slot: the hundreds only when not 0, the tens when the
// hundreds or the tens are not 0, the units always. The digits' top is
// half a height above centreY; the unit text ("Miles KM" set: "km/h", else
// "mph") follows the last slot at a quarter of the height, 0.4 height
// lower.
int LayoutDigitalSpeed(const Dial& dial, DigitalSpeedLayout* out);

// --- Drawing ---------------------------------------------------------------------

// Draws the dial: the digital read-out for style 1, otherwise the labels,
// the caption, the tick marks and the needle of LayoutDial, through the
// glyph font and the 2D batch.
void DrawDial(const Dial& dial, float size, float inset);
