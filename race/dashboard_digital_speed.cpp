// The digital speed read-out of a style 1 dial.
#include <cstdio>

#include "base/config.h"
#include "base/language_texts.h"
#include "gfx/glyph_font.h"
#include "race/dashboard_dial.h"
#include "race/dashboard_scales.h"

namespace {

constexpr float DIGIT_ASPECT = 0.6f;  // digit width over height

}  // namespace

int LayoutDigitalSpeed(const Dial& dial, DigitalSpeedLayout* out) {
  // Cleared first, so that a speed too high to show leaves no digits behind.
  out->digitCount = 0;
  const bool kmh = CfgMilesKM != 0;
  const float shown = dial.value * (kmh ? SPEED_UNIT_KMH : SPEED_UNIT_MPH);
  // Written as a negated test so that a NaN is turned away too, before the conversion to int.
  if (!(shown < 1000.0f)) return 0;
  // The fraction is cut off, not rounded, and a negative speed shows as 0.
  const int speed = shown > 0.0f ? static_cast<int>(shown) : 0;

  const float height = dial.radiusX;
  const float width = DIGIT_ASPECT * height;
  out->digitHeight = height;
  out->digitWidth = width;
  const float top = dial.centreY - height / 2.0f;
  const int hundreds = speed / 100;
  const int tens = speed / 10 % 10;
  const int units = speed % 10;
  const int values[3] = {hundreds, tens, units};
  // A zero in the tens is kept behind a hundreds digit: 105 shows three digits, 45 two and 7 one.
  const bool shownDigit[3] = {hundreds != 0, hundreds != 0 || tens != 0, true};
  for (int k = 0; k < 3; ++k) {
    if (!shownDigit[k]) continue;
    DialLabel* digit = &out->digits[out->digitCount++];
    std::snprintf(digit->text, sizeof digit->text, "%d", values[k]);
    // The slot of the digit is one width wide; the digit sits at its right edge.
    const float slotRight = dial.centreX - 2.0f * width + static_cast<float>(k + 1) * width;
    // The slot depends on k, not on digitCount, so the units stay in place when leading digits are
    // dropped. The slots end at centreX - width, centreX and centreX + width, where the unit text
    // begins.
    digit->x = slotRight - GetTextWidth(digit->text, width);
    digit->y = top;
  }

  out->unitHeight = height * 0.25f;
  out->unitWidth = DIGIT_ASPECT * out->unitHeight;
  std::snprintf(out->unit.text, sizeof out->unit.text, "%s", kmh ? TXT_3a_smallkmh : TXT_3a_smallmph);
  out->unit.x = dial.centreX + width;
  out->unit.y = top + 0.4f * height;
  return 1;
}
