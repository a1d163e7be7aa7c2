// What the driver's controls are doing, drawn over the race view and on
// the controls page of the options: a steering arc near the bottom of the
// screen with a marker for the front wheels' steering and one for the
// steering asked for, and four pedal bars.
#pragma once
#include <cstdint>

#include "race/dashboard_dial.h"

constexpr float STEER_ARC_HALF = 0.12f * 3.14159265f;   // radians either side of straight up
constexpr float STEER_MARKER_SPAN = 0.008f * 3.14159265f;  // radians
constexpr int STEER_ARC_SEGMENTS = 12;

// The steering indicator of one frame: the arc's segments and the two
// markers (the actual steering in black first, then the steering asked for
// in the "Clock Needle" colour).
struct SteerIndicatorLayout {
  DialQuad arc[STEER_ARC_SEGMENTS];
  DialQuad markers[2];
};

// The marker angle of a steering value: -(value / full lock) x 0.12 pi
// radians from straight up, positive to the right; 0 when the lock is not
// positive.
float SteerMarkerAngle(float value, float fullLock);

// Lays out the indicator. indicator holds, in this order, the steering
// angle asked for by the controls, the actual steering angle of the front
// wheels and the full-lock value (radians). The arc runs between -0.12 pi
// and 0.12 pi at radii 1.704 to 1.716 (markers 1.702 to 1.718), around
// (0, 2.5 - (1 - baseY)) so that only its top shows near the bottom edge;
// its horizontal radii are scaled by the screen's height over its width
// (three times that on a wide-screen display), in the "Clock Text" colour.
// A marker spans its angle and the next 0.008 pi.
void LayoutSteerIndicator(const float indicator[3], float baseY, SteerIndicatorLayout* out);

// Draws the indicator through the 2D batch.
void DrawSteerIndicator(const float indicator[3], float baseY);

// One pedal bar: its rectangle (screen units) and packed colour.
struct ControlBar {
  float x0, y0, x1, y1;
  uint32_t colour;
};

// The four bars standing on y, each 0.03 wide, leftwards from x: d in light
// green (160, 255, 160) from x - 0.03 to x, then c in light red (250, 140,
// 120), b in light blue (160, 160, 255) and a in grey (150, 150, 150); each
// value (0 to 1) x 0.2 high. out[0] is bar d.
void LayoutControlBars(float a, float b, float c, float d, float x, float y, ControlBar out[4]);

// Draws the four bars; the session passes handbrake, 1 - clutch
// engagement, brake and throttle.
void DrawControlBars(float a, float b, float c, float d, float x, float y);
