// Dial: one instrument of the dashboard, a record the session keeps three
// of. A stand-in holding only the record until the dashboard drawing is
// built.
#pragma once
#include <cstdint>

struct Dial {
  int32_t range;        // value at the end of the scale
  int32_t step;         // value between two labelled scale steps
  int32_t redFrom;      // scale value from which tick marks are red; -1 none
  float centreX;        // centre, interface units
  float centreY;
  int32_t style;        // 1 digital, 2 every 4th mark labelled, 3 half-step marks, 4 as 2 with one decimal
  float radiusX;        // radii, interface units (0.1 at start)
  float radiusY;
  int32_t spare;        // 0
  const char* label;    // caption inside the dial, or null
  float value;          // the value shown (style 1: a speed in m/s)
};
