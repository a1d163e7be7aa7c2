/*
 * Turns the state of the viewed car and the race into placed, coloured texts, then draws them in
 * the order they were added. Composing works down the right side with a Layout cursor: the hot-lap
 * line first, then the timing lines, which also record how far left they reach. The large lap
 * count comes last because its right edge depends on that reach. Nothing is kept between frames,
 * and CurrentRace or CurrentWorld may be null, which leaves out the lines that need them.
 */
#include "race/timing_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "gfx/colour.h"
#include "gfx/glyph_font.h"
#include "gfx/text_drawing.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_time_format.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

constexpr float LINE_WIDTH = 0.03f;    // character size of the lines
constexpr float LINE_HEIGHT = 0.04f;
constexpr float LINE_STEP = 0.05f;
constexpr float LABEL_END = 0.84f;     // where the labels of the timing lines end
constexpr float RIGHT_EDGE = 0.98f;    // the hot-lap line ends here
constexpr float LAP_WIDTH = 0.08f;     // the large lap count
constexpr float LAP_HEIGHT = 0.12f;
constexpr float LAP_GAP = 0.04f;       // between the lap count and the timing lines
// At 6000 steps a minute this is 6 seconds.
constexpr int32_t START_STEPS = 600;   // steps of the race clock before the start
constexpr int32_t STEPS_PER_MINUTE = 6000;

// The panel being laid out: the next line's y and the leftmost timing line.
struct Layout {
  TimingPanel* panel;
  float y;
  float firstY;
  // Starts at LABEL_END, so the lap count has an edge to align to even when there is no timing
  // line.
  float leftmost;
  bool anyTiming;

  // Returns null and leaves the count alone when the panel is full, so callers must test the
  // result before writing the text.
  TimingPanelLine* Add(float x, float lineY, float width, float height, uint32_t colour) {
    if (panel->count >= TIMING_PANEL_MAX_LINES) return nullptr;
    TimingPanelLine* line = &panel->lines[panel->count++];
    line->text[0] = 0;
    line->x = x;
    line->y = lineY;
    line->width = width;
    line->height = height;
    line->colour = colour;
    return line;
  }

  // A timing line: label, blank, time, the label ending at LABEL_END.
  void Timing(const char* label, int32_t time, uint32_t colour) {
    const float x = LABEL_END - GetTextWidth(label, LINE_WIDTH);
    TimingPanelLine* line = Add(x, y, LINE_WIDTH, LINE_HEIGHT, colour);
    // The cursor moves even when the line found no room, but such a line does not count towards
    // leftmost.
    y += LINE_STEP;
    if (!line) return;
    FormatRaceTime(line->text, label, 1, time, sizeof line->text);
    leftmost = anyTiming ? std::min(leftmost, x) : x;
    anyTiming = true;
  }
};

uint32_t White() { return PackColour(255, 255, 255); }

const char* Validity(int32_t state) { return state == HOT_LAP_VALID ? TXT_3a_hlvc_okt : TXT_3a_hlvcinvl; }

// "HLVC :" and the validity of this and the next lap, the best hot lap and
// the modified mark.
void ComposeHotLapLine(const Race& race, char* text, int size) {
  std::snprintf(text, static_cast<size_t>(size), "%s", TXT_3a_hlvcline);
  if (race.hotLapCurrent == HOT_LAP_UNCHECKED && race.hotLapNext == HOT_LAP_UNCHECKED) {
    AppendFormatted(text, size, "%s", TXT_3a_hlvcstrt);
  } else {
    if (race.hotLapCurrent != HOT_LAP_UNCHECKED)
      AppendFormatted(text, size, "%s%s", TXT_3a_hlvc_lap, Validity(race.hotLapCurrent));
    if (race.hotLapNext != HOT_LAP_UNCHECKED)
      AppendFormatted(text, size, "%s%s", TXT_3a_hlvcnext, Validity(race.hotLapNext));
  }
  if (race.hotLapDone) {
    // The last recorded split stands for the lap time. The clamp keeps the index inside the array:
    // a count of 3 reads splits[2], a count of 0 reads splits[0].
    const int last = std::clamp(race.hotLapSplitCount, 1, CAR_SPLIT_COUNT) - 1;
    char time[32];
    FormatRaceTime(time, "", 0, race.hotLapSplits[last], sizeof time);
    AppendFormatted(text, size, " [%s %s %d]", time, TXT_3a_smalllap, race.hotLapDone);
  }
  if (race.hotLapCheck == 2) AppendFormatted(text, size, "%s", TXT_3a_hlvcmodf);
}

// The place of the car in the running order, 1 first; 0 when not listed.
int RunningPlace(const Race& race, const Car* car) {
  const int count = std::min<int>(race.raceOrderCount, RACE_MAX_PLAYERS);
  for (int i = 0; i < count; ++i) {
    // The slot number is checked before it indexes slots, so an entry out of range is passed over
    // but still takes up a place.
    const int slot = race.raceOrder[i];
    if (slot >= 0 && slot < RACE_MAX_PLAYERS && race.slots[slot].car == car) return i + 1;
  }
  return 0;
}

}  // namespace

int ComposeTimingPanel(const RaceTextState& state, float top, TimingPanel* out) {
  out->count = 0;
  const Car* car = state.viewedCar;
  if (!car || !state.hudVisible) return 0;
  if (state.optionsPage != 0 && state.optionsPage != OPTIONS_PAGE_DISPLAY) return 0;
  const Race* race = CurrentRace;
  const World* world = CurrentWorld;
  const int laps = race ? race->laps : 0;

  // The cursor starts just below the top edge: with top 1.0 at y = -0.98, or -0.91 beside the
  // frame rate; with top 0.75 at -0.73.
  Layout at{out, (CfgShowFps == 2 && top == 1.0f ? 0.09f : 0.02f) - top, 0.0f, LABEL_END, false};
  // Taken before the hot-lap line moves the cursor, so the large lap count starts at the panel's
  // top whether or not that line is shown.
  at.firstY = at.y;

  if (race && race->hotLapCheck) {
    char text[96];
    ComposeHotLapLine(*race, text, static_cast<int>(sizeof text));
    const float x = RIGHT_EDGE - GetTextWidth(text, LINE_WIDTH);
    // Uses Add and not Timing, so the width of this long line does not push the lap count to the
    // left.
    if (TimingPanelLine* line = at.Add(x, at.y, LINE_WIDTH, LINE_HEIGHT, White()))
      std::snprintf(line->text, sizeof line->text, "%s", text);
    at.y += LINE_STEP;
  }
  if (race && RacePhase == RP_QUALIFY && race->raceClock > START_STEPS) {
    // The start steps are given back, so the full time is left at step 600: with 10 minutes and
    // the clock at 6600, 60000 - 6600 + 600 = 54000 steps, or 9 minutes.
    const int32_t left = race->qualifyMinutes * STEPS_PER_MINUTE - race->raceClock + START_STEPS;
    if (left < 0)
      at.Timing(TXT_3a_tpqualfy, 0, PackColour(255, 150, 20));
    else
      at.Timing(TXT_3a_tpqualfy, left, White());
  }
  const bool pastLine = car->firstCrossing == 0;
  if (car->lapsDone >= 1 && laps && pastLine)
    at.Timing(TXT_3a_tp_total, car->stepCounter - car->raceStartStep, White());
  if (car->bestLap >= 0) at.Timing(TXT_3a_tpbestlp, car->bestLap, White());
  if (car->nextCheckpoint >= 2 && pastLine) at.Timing(TXT_3a_smalllap, car->stepCounter - car->lapStartStep, White());
  if (race && race->hotLapMode) {
    const int checkpoints = world ? world->GetCheckpointCount() : 0;
    // The number of splits to list follows from the next checkpoint: 5 gives 3, and 2 gives the
    // world's checkpoint count. While 3 is next none are listed, and 1 gives -1, which the clamp
    // turns into 0.
    int n = car->nextCheckpoint == 2 ? checkpoints : car->nextCheckpoint - 2;
    if (car->nextCheckpoint == 3) n = 0;
    n = std::clamp(n, 0, CAR_SPLIT_COUNT);
    // The first split is shown as it stands and later ones as the gap to the one before: 1000 and
    // 2500 show as 1000 and +1500 steps.
    for (int i = 0; i < n; ++i)
      at.Timing(i == 0 ? "" : "+", i == 0 ? car->splits[0] : car->splits[i] - car->splits[i - 1], White());
    at.Timing(TXT_3a_tpsplitw, car->lastTime, White());
  }
  if (car->timePenalty > 0) at.Timing(TXT_3a_tppenlty, car->timePenalty, PackColour(255, 40, 40));

  if (pastLine) {
    const uint32_t yellow = PackColour(255, 255, 120);
    // Read only after the last timing line is added, since any of them may move leftmost. Without
    // timing lines the edge is 0.84 - 0.04 = 0.80.
    const float right = at.leftmost - LAP_GAP;
    char text[64];
    // A finished car has done all its laps: the count stops at the last lap.
    const int current = laps ? std::min(car->lapsDone + 1, laps) : car->lapsDone + 1;
    if (laps)
      std::snprintf(text, sizeof text, "%d/%d", current, laps);
    else
      std::snprintf(text, sizeof text, "%d", current);
    TimingPanelLine* count = at.Add(right - GetTextWidth(text, LAP_WIDTH), at.firstY, LAP_WIDTH, LAP_HEIGHT, yellow);
    if (count) std::snprintf(count->text, sizeof count->text, "%s", text);
    // Emptied for reuse: text still empty further down means no second large line, and no panel
    // entry is spent on it.
    text[0] = 0;
    if (car->finished) {
      // The precision stops the read after CAR_FINISH_TEXT_SIZE characters, so finishText may fill
      // its field without a closing zero.
      std::snprintf(text, sizeof text, "%.*s", CAR_FINISH_TEXT_SIZE, car->finishText);
    } else if (race && race->raceOrderCount > 1) {
      const int place = RunningPlace(*race, car);
      if (place > 0) std::snprintf(text, sizeof text, "%s", FormatOrdinal(place));
    }
    TimingPanelLine* below =
        text[0] ? at.Add(right - GetTextWidth(text, LAP_WIDTH), at.firstY + LAP_HEIGHT, LAP_WIDTH, LAP_HEIGHT, yellow)
                : nullptr;
    if (below) std::snprintf(below->text, sizeof below->text, "%s", text);
  }
  return out->count;
}

void DrawTimingPanel(const RaceTextState& state, float top) {
  // Needs no clearing, because ComposeTimingPanel sets the count to 0 before its early returns.
  TimingPanel panel;
  ComposeTimingPanel(state, top, &panel);
  for (int i = 0; i < panel.count; ++i) {
    const TimingPanelLine& line = panel.lines[i];
    DrawTextShadowed(line.text, line.x, line.y, line.width, line.height, line.colour);
  }
}
