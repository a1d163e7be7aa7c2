/*
 * Turns steering and pedal values into flat 2D shapes. The layout functions only compute quads and
 * rectangles; the draw functions call them and submit the result, the steering through one 2D
 * batch. Arc and markers share one centre and horizontal scale, so the markers stay on the arc at
 * any screen shape.
 */
#include "race/input_indicators.h"

#include "base/config.h"
#include "ui/interface_drawing.h"
#include "gfx/colour.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "race/dashboard_quads.h"

namespace {

constexpr float HALF_PI = 1.57079633f;
constexpr float ARC_INNER = 1.704f;
constexpr float ARC_OUTER = 1.716f;
// The markers reach 0.002 past the arc on both its inner and outer edge.
constexpr float MARKER_INNER = 1.702f;
constexpr float MARKER_OUTER = 1.718f;
constexpr float ARC_CENTRE = 2.5f;    // below the screen, with baseY 1
constexpr float BAR_WIDTH = 0.03f;
constexpr float BAR_HEIGHT = 0.2f;    // of a full bar

// The height-to-width ratio that keeps the arc round, tripled on a
// wide-screen display (whose x coordinates are scaled by a third).
float HorizontalScale() {
  // A size that is not positive falls back to 0.75, the shape of a 4:3 display, which also avoids
  // dividing by zero.
  float ratio = ScreenWidth > 0 && ScreenHeight > 0
                    ? static_cast<float>(ScreenHeight) / static_cast<float>(ScreenWidth)
                    : 0.75f;
  if (IsWideScreen()) ratio *= 3.0f;
  return ratio;
}

// The ring piece between two steering angles (radians from straight up,
// positive to the right) and two radii.
DialQuad RingPiece(float cy, float xScale, float from, float to, float inner, float outer, uint32_t colour) {
  // A steering angle s lies at HALF_PI - s from the +x axis towards the top.
  DialQuad q;
  // The corners go round the outline (inner and outer at from, then outer and inner at to), so the
  // quad does not cross itself.
  DialPoint(0.0f, cy, xScale, 1.0f, HALF_PI - from, inner, 0.0f, &q.x[0], &q.y[0]);
  DialPoint(0.0f, cy, xScale, 1.0f, HALF_PI - from, outer, 0.0f, &q.x[1], &q.y[1]);
  DialPoint(0.0f, cy, xScale, 1.0f, HALF_PI - to, outer, 0.0f, &q.x[2], &q.y[2]);
  DialPoint(0.0f, cy, xScale, 1.0f, HALF_PI - to, inner, 0.0f, &q.x[3], &q.y[3]);
  q.colour = colour;
  return q;
}

uint32_t Pack(const Colour& c) { return PackColour(c.r, c.g, c.b); }

}  // namespace

float SteerMarkerAngle(float value, float fullLock) {
  // Written as a negation so that a NaN lock also gives 0.
  if (!(fullLock > 0.0f)) return 0.0f;
  // A value of 0.25 at a lock of 0.5 gives -0.06 pi, left of the centre. Nothing is clamped: a
  // value beyond the lock lands past the arc's end.
  return -(value / fullLock) * STEER_ARC_HALF;
}

void LayoutSteerIndicator(const float indicator[3], float baseY, SteerIndicatorLayout* out) {
  const float cy = ARC_CENTRE - (1.0f - baseY);
  const float xScale = HorizontalScale();
  const uint32_t text = Pack(CfgClockText);
  const float segment = 2.0f * STEER_ARC_HALF / STEER_ARC_SEGMENTS;
  for (int i = 0; i < STEER_ARC_SEGMENTS; ++i) {
    const float from = -STEER_ARC_HALF + segment * static_cast<float>(i);
    out->arc[i] = RingPiece(cy, xScale, from, from + segment, ARC_INNER, ARC_OUTER, text);
  }
  const float actual = SteerMarkerAngle(indicator[1], indicator[2]);
  const float asked = SteerMarkerAngle(indicator[0], indicator[2]);
  out->markers[0] = RingPiece(cy, xScale, actual, actual + STEER_MARKER_SPAN, MARKER_INNER, MARKER_OUTER,
                              PackColour(0, 0, 0));
  out->markers[1] = RingPiece(cy, xScale, asked, asked + STEER_MARKER_SPAN, MARKER_INNER, MARKER_OUTER,
                              Pack(CfgClockNeedle));
}

void DrawSteerIndicator(const float indicator[3], float baseY) {
  SteerIndicatorLayout layout;
  LayoutSteerIndicator(indicator, baseY, &layout);
  BeginBatch2D(nullptr);
  for (const DialQuad& q : layout.arc) AddDashboardQuad(q);
  for (const DialQuad& q : layout.markers) AddDashboardQuad(q);
  FlushBatch2D();
}

void LayoutControlBars(float a, float b, float c, float d, float x, float y, ControlBar out[4]) {
  // Reversed against the parameters, because index 0 is the rightmost bar; the colours below
  // follow this order too.
  const float values[4] = {d, c, b, a};
  const uint32_t colours[4] = {PackColour(160, 255, 160), PackColour(250, 140, 120), PackColour(160, 160, 255),
                               PackColour(150, 150, 150)};
  for (int i = 0; i < 4; ++i) {
    const float right = x - BAR_WIDTH * static_cast<float>(i);
    // Screen y grows downwards, so a value of 0.5 standing on y 0.9 fills 0.8 to 0.9.
    out[i] = {right - BAR_WIDTH, y - values[i] * BAR_HEIGHT, right, y, colours[i]};
  }
}

void DrawControlBars(float a, float b, float c, float d, float x, float y) {
  ControlBar bars[4];
  LayoutControlBars(a, b, c, d, x, y, bars);
  for (const ControlBar& bar : bars) DrawFlatRect(bar.x0, bar.y0, bar.x1, bar.y1, bar.colour);
}
