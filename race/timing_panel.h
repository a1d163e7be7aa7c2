// The timing panel at the top right of the race view: the hot-lap validity
// line, the running times of the viewed car (qualifying time left, total,
// best, lap, the hot-lap splits, a time penalty) and, in large figures to
// their left, the lap count with the place or finish text below it.
#pragma once
#include <cstdint>

#include "race/race_texts_state.h"

// One text of the panel, placed and coloured.
struct TimingPanelLine {
  char text[96];
  float x, y;           // top-left corner, screen units
  float width, height;  // character size, screen units
  uint32_t colour;      // packed
};

constexpr int TIMING_PANEL_MAX_LINES = 16;

struct TimingPanel {
  int count;
  TimingPanelLine lines[TIMING_PANEL_MAX_LINES];
};

// Lays out the panel of this frame for the viewed car; empty without a
// viewed car, with the heads-up display hidden, or while an options page
// other than the display options is shown. top is the heads-up display's
// top edge (1.0, or 0.75 with the wide-screen bars). The lines are 0.03 x
// 0.04 and 0.05 apart from y = 0.02 - top (0.09 - top when the frame rate
// is shown at the right and top is 1.0); a timing line is its label, a
// blank and the time, placed so that the label ends at x = 0.84. Returns
// the number of lines.
int ComposeTimingPanel(const RaceTextState& state, float top, TimingPanel* out);

// Draws the composed panel with DrawTextShadowed.
void DrawTimingPanel(const RaceTextState& state, float top);
