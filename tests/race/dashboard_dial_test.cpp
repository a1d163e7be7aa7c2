// The dials' scale maths: marks, labels, red marks, the needle, the
// digital read-out and the scales the session gives its dials.
#include "race/dashboard_dial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "gfx/colour.h"
#include "gfx/glyph_font.h"
#include "race/dashboard_scales.h"
#include "race/race_texts_name_label.h"

namespace {

// Reads no further than labelCount, because a layout is reused from dial to dial and later entries
// may be left from an earlier one.
std::vector<std::string> Labels(const DialLayout& layout) {
  std::vector<std::string> out;
  for (int i = 0; i < layout.labelCount; ++i) out.emplace_back(layout.labels[i].text);
  return out;
}

// The direction of a radial quad from its inner to its outer end (radians
// from +x towards the top), for a dial of equal radii.
float QuadAngle(const DialQuad& q) {
  // Corners 0 and 3 form the inner end and 1 and 2 the outer one, so each pair's midpoint lies on
  // the quad's axis. Screen y grows downwards, hence the minus sign in the angle.
  const float ix = (q.x[0] + q.x[3]) / 2, iy = (q.y[0] + q.y[3]) / 2;
  const float ox = (q.x[1] + q.x[2]) / 2, oy = (q.y[1] + q.y[2]) / 2;
  return std::atan2(-(oy - iy), ox - ix);
}

// Takes out whole turns, so that two angles for the same direction differ by about 0 and not by
// 6.28. The angles from atan2 stay within half a turn either way, but the start angle plus a share
// of the sweep need not.
float Wrap(float a) {
  while (a > 3.14159265f) a -= 6.2831853f;
  while (a < -3.14159265f) a += 6.2831853f;
  return a;
}

class DialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_ = std::make_unique<DialLayout>();
    dial_.centreX = 0.2f;
    dial_.centreY = -0.1f;
    dial_.radiusX = 0.3f;
    // The layout stretches radiusY by 1.36, so this value gives 0.3 both across and down. The
    // angle and distance checks below hold only for such a dial.
    dial_.radiusY = 0.3f / 1.36f;  // a round dial
  }
  Dial dial_;
  std::unique_ptr<DialLayout> layout_;
};

using Texts = std::vector<std::string>;

// The mark count is range / step + 1: 180 / 5 + 1 = 37, and labelling every fourth mark gives
// steps of 20. Half steps double the intervals, so 10 becomes 20 intervals and 21 marks. In
// tenths, mark 12 reads 1.2 and is the last of the 16 to get a label.
TEST_F(DialTest, LabelsByStyle) {
  const struct {
    int range, step, style;
    int marks;
    Texts labels;
  } cases[] = {
      {180, 5, DIAL_EVERY_FOURTH, 37, {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180"}},
      {10, 1, DIAL_HALF_STEPS, 21, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {15, 1, DIAL_TENTHS, 16, {"0.0", "0.4", "0.8", "1.2"}},
      {6, 2, 0, 4, {"0", "2", "4", "6"}},
  };
  for (const auto& c : cases) {
    dial_.range = c.range;
    dial_.step = c.step;
    dial_.style = c.style;
    LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
    EXPECT_EQ(layout_->markCount, c.marks) << c.range;
    EXPECT_EQ(Labels(*layout_), c.labels) << c.range;
  }
  // The label height grows in proportion to the second argument: 0.032 * 2.5 = 0.08.
  EXPECT_FLOAT_EQ(layout_->labelHeight, 0.032f);
  LayoutDial(dial_, 2.5f, 1.0f, layout_.get());
  EXPECT_FLOAT_EQ(layout_->labelHeight, 0.08f);
}

TEST_F(DialTest, MarksRunFromTheStartAngleOverTheTopAndAlternateMajorAndMinor) {
  dial_.range = 10;
  dial_.step = 1;
  dial_.style = DIAL_HALF_STEPS;
  LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
  // 21 marks leave 20 gaps.
  const float between = DIAL_SWEEP / 20.0f;
  for (int i = 0; i < layout_->markCount; ++i)
    EXPECT_NEAR(Wrap(QuadAngle(layout_->marks[i]) - (DIAL_START + between * i)), 0.0f, 1e-3f) << i;
  // The first mark is at the lower left, the end of the scale at the right.
  const DialQuad& first = layout_->marks[0];
  EXPECT_LT(first.x[1], dial_.centreX);
  // A larger y is lower on the screen.
  EXPECT_GT(first.y[1], dial_.centreY);
  const DialQuad& last = layout_->marks[20];
  EXPECT_GT(last.x[1], dial_.centreX + 0.25f);
  // Each mark reaches the rim; a major one goes in to 0.9, a minor one to 0.95.
  auto inner = [&](const DialQuad& q) {
    return std::hypot((q.x[0] + q.x[3]) / 2 - dial_.centreX, (q.y[0] + q.y[3]) / 2 - dial_.centreY) / 0.3f;
  };
  auto outer = [&](const DialQuad& q) {
    return std::hypot((q.x[1] + q.x[2]) / 2 - dial_.centreX, (q.y[1] + q.y[2]) / 2 - dial_.centreY) / 0.3f;
  };
  EXPECT_NEAR(outer(layout_->marks[0]), 1.0f, 1e-4f);
  EXPECT_NEAR(inner(layout_->marks[0]), 0.9f, 1e-4f);
  EXPECT_NEAR(inner(layout_->marks[1]), 0.95f, 1e-4f);
  // Corners 1 and 2 span the outer end. The half width is 0.02 of the radius, which makes 0.012
  // here.
  const float majorWidth = std::hypot(first.x[1] - first.x[2], first.y[1] - first.y[2]);
  EXPECT_NEAR(majorWidth, 2 * 0.02f * 0.3f, 1e-5f);
  // A deeper inset makes deeper marks.
  LayoutDial(dial_, 1.0f, 2.0f, layout_.get());
  // Doubling the inset doubles the depth from 0.1 to 0.2 of the radius, so the inner end moves
  // from 0.9 to 0.8.
  EXPECT_NEAR(inner(layout_->marks[0]), 0.8f, 1e-4f);
}

TEST_F(DialTest, RedMarksFromTheScaleValueOfRedFromOn) {
  const uint32_t red = PackColour(200, 16, 16);
  dial_.range = 10;
  dial_.step = 1;
  dial_.style = 0;
  // -1 means no red zone, and no mark may take the red colour.
  dial_.redFrom = -1;
  LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
  for (int i = 0; i < layout_->markCount; ++i) EXPECT_NE(layout_->marks[i].colour, red) << i;
  dial_.redFrom = 8;
  LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
  // With a step of 1 the mark's index is its value, so marks 8, 9 and 10 turn red.
  for (int i = 0; i < layout_->markCount; ++i) EXPECT_EQ(layout_->marks[i].colour == red, i >= 8) << i;
  // Half steps: mark 16 carries the value 8.
  dial_.style = DIAL_HALF_STEPS;
  LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
  for (int i = 0; i < layout_->markCount; ++i) EXPECT_EQ(layout_->marks[i].colour == red, i >= 16) << i;
  EXPECT_EQ(layout_->marks[0].colour, PackColour(CfgClockText.r, CfgClockText.g, CfgClockText.b));
}

TEST_F(DialTest, NeedlePointsAtTheValueOnTheScale) {
  dial_.range = 180;
  dial_.step = 5;
  dial_.style = DIAL_EVERY_FOURTH;
  // The needle's angle is linear in the value: 45 of 180 lies a quarter of the sweep past the
  // start angle.
  for (float value : {0.0f, 45.0f, 90.0f, 180.0f}) {
    dial_.value = value;
    LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
    ASSERT_TRUE(layout_->hasNeedle);
    EXPECT_NEAR(Wrap(QuadAngle(layout_->needle) - (value / 180.0f * DIAL_SWEEP + DIAL_START)), 0.0f, 1e-3f)
        << value;
  }
  // Half-way the needle points straight up: tip at 0.9 of the radius, tail
  // 0.16 of its length behind the centre.
  dial_.value = (3.14159265f / 2 - DIAL_START) / DIAL_SWEEP * 180.0f;
  LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
  const DialQuad& n = layout_->needle;
  // The value set above solves the angle formula for a quarter turn. With the centre at y -0.1 the
  // tip lies at -0.37 and the tail at about -0.057.
  EXPECT_NEAR((n.y[1] + n.y[2]) / 2, dial_.centreY - 0.9f * 0.3f, 1e-4f);
  EXPECT_NEAR((n.y[0] + n.y[3]) / 2, dial_.centreY + 0.16f * 0.9f * 0.3f, 1e-4f);
  // An upright needle has its width along x alone. It tapers from 0.018 at the tail to 0.012 at
  // the tip.
  EXPECT_NEAR(std::fabs(n.x[1] - n.x[2]), 2 * 0.02f * 0.3f, 1e-4f);
  EXPECT_NEAR(std::fabs(n.x[0] - n.x[3]), 2 * 0.03f * 0.3f, 1e-4f);
  EXPECT_EQ(n.colour, PackColour(CfgClockNeedle.r, CfgClockNeedle.g, CfgClockNeedle.b));
}

// A zero step must not be divided by: marks, labels and needle are left out, yet the caption is
// still laid out.
TEST_F(DialTest, ADialWithoutRangeOrStepDrawsNoScale) {
  dial_.range = 0;
  dial_.step = 0;
  dial_.label = "N";
  LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
  EXPECT_EQ(layout_->markCount, 0);
  EXPECT_EQ(layout_->labelCount, 0);
  EXPECT_FALSE(layout_->hasNeedle);
  ASSERT_TRUE(layout_->hasCaption);
  EXPECT_STREQ(layout_->caption.text, "N");
  EXPECT_FLOAT_EQ(layout_->caption.y, dial_.centreY - 0.05f);
  dial_.range = 1000000;  // more marks than are drawn
  dial_.step = 1;
  LayoutDial(dial_, 1.0f, 1.0f, layout_.get());
  // A million steps stop at the limit. The extra one is the mark at zero, counted as in 180 / 5 +
  // 1.
  EXPECT_EQ(layout_->markCount, DIAL_MAX_MARKS + 1);
}

TEST(DigitalSpeed, DigitsShownByTheSizeOfTheSpeed) {
  // The unit setting is global, so it is put back at the end for the other tests.
  const int savedUnits = CfgMilesKM;
  CfgMilesKM = 1;
  Dial dial;
  dial.style = DIAL_DIGITAL;
  dial.centreX = 0.5f;
  dial.centreY = 0.0f;
  dial.radiusX = 0.2f;
  const struct {
    float kmh;
    Texts digits;
  } cases[] = {{999.9f, {"9", "9", "9"}}, {105.0f, {"1", "0", "5"}}, {42.5f, {"4", "2"}},
               {10.0f, {"1", "0"}},       {9.9f, {"9"}},             {0.0f, {"0"}}};
  for (const auto& c : cases) {
    // The dial takes metres per second. Fractions are cut, not rounded: 999.9 km/h shows 999 and
    // 9.9 shows 9.
    dial.value = c.kmh / 3.6f;
    DigitalSpeedLayout speed;
    ASSERT_EQ(LayoutDigitalSpeed(dial, &speed), 1) << c.kmh;
    Texts digits;
    for (int i = 0; i < speed.digitCount; ++i) digits.emplace_back(speed.digits[i].text);
    EXPECT_EQ(digits, c.digits) << c.kmh;
    // The units digit sits at the right edge of the last slot, which ends
    // one width right of the centre; the unit text follows.
    const DialLabel& units = speed.digits[speed.digitCount - 1];
    // The right edge is 0.62 whatever the number of digits, so the units digit keeps its place as
    // the speed changes.
    EXPECT_FLOAT_EQ(units.x + GetTextWidth(units.text, 0.12f), 0.5f + 0.12f);
    EXPECT_STREQ(speed.unit.text, "km/h");
    EXPECT_FLOAT_EQ(speed.unitHeight, 0.05f);
    EXPECT_FLOAT_EQ(speed.unit.y, -0.1f + 0.08f);
  }
  DigitalSpeedLayout speed;
  // The extra 0.01 m/s lifts the speed clearly past 1000 km/h, which needs a fourth digit; the
  // layout then returns 0.
  dial.value = 1000.0f / 3.6f + 0.01f;
  EXPECT_EQ(LayoutDigitalSpeed(dial, &speed), 0);
  CfgMilesKM = 0;  // 100 m/s is 223.7 mph
  dial.value = 100.0f;
  ASSERT_EQ(LayoutDigitalSpeed(dial, &speed), 1);
  EXPECT_STREQ(speed.digits[0].text, "2");
  EXPECT_STREQ(speed.digits[2].text, "3");
  EXPECT_STREQ(speed.unit.text, "mph");
  CfgMilesKM = savedUnits;
}

TEST(DashboardScales, SpeedTurboAndRevScales) {
  // The top speed goes up to the next ten: 69.4 m/s is 249.8 km/h and gives 250. A speed already
  // on a ten still moves on, so 50 m/s, or 180 km/h, gives 190.
  EXPECT_EQ(SpeedDialRange(69.4f, SPEED_UNIT_KMH), 250);
  EXPECT_EQ(SpeedDialRange(50.0f, SPEED_UNIT_KMH), 190);
  EXPECT_EQ(SpeedDialRange(69.4f, SPEED_UNIT_MPH), 160);
  // With 1 as the second argument the turbo scale counts tenths, so 1.5 becomes 15; with 0 it is
  // in psi, cut to a whole number. Negative pressure rests at 0.
  EXPECT_EQ(TurboDialRange(1.5f, 1), 15);
  EXPECT_EQ(TurboDialRange(1.5f, 0), 22);  // 22.05 psi
  EXPECT_FLOAT_EQ(TurboDialValue(-0.3f, 1), 0.0f);
  EXPECT_FLOAT_EQ(TurboDialValue(0.8f, 1), 8.0f);
  // The input is in radians per second: 733 * 60 / 6.2832 is about 7000 rpm, shown in thousands.
  EXPECT_NEAR(RevDialValue(733.0f), 7.0f, 0.01f);  // 7000 rpm
  // Index 0 is reverse and 1 neutral, so a forward gear sits one above its number, and 8 is past
  // the last text.
  EXPECT_STREQ(GearText(0), "R");
  EXPECT_STREQ(GearText(1), "N");
  EXPECT_STREQ(GearText(7), "6");
  EXPECT_STREQ(GearText(8), "");
}

// Between 50 and 60 metres alpha is 255 * (60 - distance) / 10, cut to a whole number: 54 gives
// 153, and 59 gives 25.5, hence 25.
TEST(NameLabel, AlphaFadesFromFiftyToSixtyMetres) {
  const struct {
    float distance;
    int alpha;
  } cases[] = {{10.0f, 255}, {50.0f, 255}, {54.0f, 153}, {59.0f, 25}, {60.0f, 0}, {70.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(NameLabelAlpha(c.distance), c.alpha) << c.distance;
}

}  // namespace
