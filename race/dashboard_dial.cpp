/*
 * Turns a Dial record into screen geometry and draws it. LayoutDial computes the labels, marks,
 * caption and needle into a DialLayout without drawing, and DrawDial then sends the texts to the
 * glyph font and the quads to the 2D batch. Scale and needle share one mapping from value to
 * angle, DIAL_START plus a share of DIAL_SWEEP, so a change to one must be made to the other. The
 * digital style skips all this and uses LayoutDigitalSpeed.
 */
#include "race/dashboard_dial.h"

#include <cstdio>

#include "base/config.h"
#include "gfx/colour.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/glyph_font.h"
#include "gfx/text_drawing.h"
#include "race/dashboard_quads.h"

namespace {

constexpr float VERTICAL_STRETCH = 1.36f;  // of radiusY
constexpr float LABEL_ASPECT = 0.6f;       // character width over height
constexpr float NEEDLE_TAIL = 0.16f;       // of the needle's length, behind the centre

// The mark counter of a style: labels fall on marks whose counter is 0.
int MarkCounter(int32_t style, int mark) {
  // The counter also sets the size of a mark: in a cycle of four, 0 is major with a label, 2 major
  // without one, 1 and 3 minor. Styles that fall through to 0 get a label and a major mark
  // everywhere.
  if (style == DIAL_EVERY_FOURTH || style == DIAL_TENTHS) return mark % 4;
  if (style == DIAL_HALF_STEPS) return mark % 2;
  return 0;
}

uint32_t Pack(const Colour& c) { return PackColour(c.r, c.g, c.b); }

// A quad along the radius at angle a from radius factor inner to outer,
// half-width halfIn at the inner end and halfOut at the outer end.
DialQuad RadialQuad(const Dial& d, float rx, float ry, float a, float inner, float outer, float halfIn,
                    float halfOut, uint32_t colour) {
  // The corners run round the outline, out along one side and back along the other; crossing them
  // would fold the quad.
  DialQuad q;
  DialPoint(d.centreX, d.centreY, rx, ry, a, inner, -halfIn, &q.x[0], &q.y[0]);
  DialPoint(d.centreX, d.centreY, rx, ry, a, outer, -halfOut, &q.x[1], &q.y[1]);
  DialPoint(d.centreX, d.centreY, rx, ry, a, outer, halfOut, &q.x[2], &q.y[2]);
  DialPoint(d.centreX, d.centreY, rx, ry, a, inner, halfIn, &q.x[3], &q.y[3]);
  q.colour = colour;
  return q;
}

// A text of the dial centred on (x, y).
void CentreLabel(DialLabel* label, float x, float y, float width, float height) {
  // The text must already be in the label, because its measured width sets the left edge.
  label->x = x - GetTextWidth(label->text, width) / 2.0f;
  label->y = y - height / 2.0f;
}

}  // namespace

void LayoutDial(const Dial& d, float size, float inset, DialLayout* out) {
  out->markCount = 0;
  out->labelCount = 0;
  out->hasCaption = 0;
  out->hasNeedle = 0;
  out->labelHeight = size * 0.032f;
  out->labelWidth = out->labelHeight * LABEL_ASPECT;
  out->captionHeight = size * 0.1f;
  out->captionWidth = out->captionHeight * LABEL_ASPECT;
  const float rx = d.radiusX;
  const float ry = d.radiusY * VERTICAL_STRETCH;
  const uint32_t text = Pack(CfgClockText);
  const uint32_t red = PackColour(200, 16, 16);

  // The division drops any remainder, yet the marks are spread over the whole sweep, so scale and
  // needle agree only when range is a multiple of step.
  int marks = d.range > 0 && d.step > 0 ? d.range / d.step : 0;
  if (d.style == DIAL_HALF_STEPS) marks *= 2;
  // The loop below includes mark 0 and the end mark, so 240 here fills the 241 array entries
  // exactly. The spacing still uses the uncapped count, which keeps the drawn marks at their true
  // angles.
  const int drawn = marks < DIAL_MAX_MARKS ? marks : DIAL_MAX_MARKS;
  if (marks > 0) {
    const float between = DIAL_SWEEP / static_cast<float>(marks);
    int32_t value = 0;  // the running scale value of the labels
    bool isRed = false;
    for (int i = 0; i <= drawn; ++i) {
      const float a = DIAL_START + between * static_cast<float>(i);
      const int counter = MarkCounter(d.style, i);
      if (counter == 0) {
        DialLabel* label = &out->labels[out->labelCount++];
        if (d.style == DIAL_TENTHS)
          std::snprintf(label->text, sizeof label->text, "%d.%d", value / 10, value % 10);
        else
          std::snprintf(label->text, sizeof label->text, "%d", value);
        float x, y;
        DialPoint(d.centreX, d.centreY, rx, ry, a, 1.0f - 0.15f * inset, 0.0f, &x, &y);
        CentreLabel(label, x, y, out->labelWidth, out->labelHeight);
      }
      // Half-step marks leave the value alone: with step 10, marks 0, 1 and 2 give label 0, no
      // label and label 10.
      if (d.style != DIAL_HALF_STEPS || counter == 0) value += d.step;

      // The scale value of the mark, doubled so that half steps compare exactly.
      const int64_t twiceValue = static_cast<int64_t>(i) * d.step * (d.style == DIAL_HALF_STEPS ? 1 : 2);
      // Red stays on for the rest of the scale once a mark matches exactly. With half steps of
      // step 10, redFrom 25 matches mark 5 (5 x 10 = 2 x 25); a redFrom between two marks turns
      // nothing red.
      if (d.redFrom >= 0 && twiceValue == 2 * static_cast<int64_t>(d.redFrom)) isRed = true;
      const bool major = counter % 2 == 0;
      const float inner = 1.0f - (major ? 0.1f : 0.05f) * inset;
      const float half = (major ? 0.02f : 0.015f) * inset;
      out->marks[out->markCount++] = RadialQuad(d, rx, ry, a, inner, 1.0f, half, half, isRed ? red : text);
    }
  }

  if (d.label) {
    out->hasCaption = 1;
    std::snprintf(out->caption.text, sizeof out->caption.text, "%s", d.label);
    CentreLabel(&out->caption, d.centreX, d.centreY, out->captionWidth, out->captionHeight);
  }

  if (d.range > 0) {
    out->hasNeedle = 1;
    // The value is not clamped, so one above range carries the needle past the last mark. Half the
    // range turns it 117 of the 234 degrees.
    const float a = d.value / static_cast<float>(d.range) * DIAL_SWEEP + DIAL_START;
    const float length = 1.0f - 0.1f * inset;
    // The negative inner factor puts the tail on the far side of the centre: at inset 1 the needle
    // runs from -0.144 to 0.9 of the radii.
    out->needle = RadialQuad(d, rx, ry, a, -NEEDLE_TAIL * length, length, 0.03f, 0.02f, Pack(CfgClockNeedle));
  }
}

void DrawDial(const Dial& dial, float size, float inset) {
  const uint32_t text = Pack(CfgClockText);
  if (dial.style == DIAL_DIGITAL) {
    DigitalSpeedLayout speed;
    if (!LayoutDigitalSpeed(dial, &speed)) return;
    for (int i = 0; i < speed.digitCount; ++i)
      DrawText(speed.digits[i].text, speed.digits[i].x, speed.digits[i].y, speed.digitWidth, speed.digitHeight, text,
               TEXT_NO_CODES, -1);
    DrawText(speed.unit.text, speed.unit.x, speed.unit.y, speed.unitWidth, speed.unitHeight, text, TEXT_NO_CODES, -1);
    return;
  }
  DialLayout layout;
  LayoutDial(dial, size, inset, &layout);
  for (int i = 0; i < layout.labelCount; ++i)
    DrawText(layout.labels[i].text, layout.labels[i].x, layout.labels[i].y, layout.labelWidth, layout.labelHeight,
             text, TEXT_NO_CODES, -1);
  if (layout.hasCaption)
    DrawText(layout.caption.text, layout.caption.x, layout.caption.y, layout.captionWidth, layout.captionHeight, text,
             TEXT_NO_CODES, -1);
  // AddDashboardQuad adds to the open batch, so marks and needle must lie between this call and
  // the flush.
  BeginBatch2D(nullptr);
  for (int i = 0; i < layout.markCount; ++i) AddDashboardQuad(layout.marks[i]);
  if (layout.hasNeedle) AddDashboardQuad(layout.needle);
  FlushBatch2D();
}
