// The misc options page: frame pacing and vertical sync, screen lock,
// network time-out, screen clear, logging, texture size, the AI's use of the
// player's setup and colours, sound lag, analogue steering smoothing, the
// multiplayer speed-up and car drawing distance, dynamic LOD, path updating
// and whether the intro and exit screens are shown.
//
// A stepped value is a row of a label, a left arrow (value 0), a box showing
// the value through its format and a right arrow (value 1).
#include <algorithm>
#include <new>

#include "ui/button_list.h"
#include "app/command_line.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "gfx/device_caps.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "app/main_window.h"
#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "screens/option_page_frame.h"

namespace {

struct MiscOptions {
  Screen head;
};

constexpr float FIRST_ROW_Y = -0.65f;
constexpr float ARROW_WIDTH = 0.08f;  // screen units
constexpr int LIGHT_GREY = 18, MID_BLUE = 21;

// "Screen Options": dynamic LOD reduction is off while this bit is set.
constexpr int NO_DYNAMIC_LOD = 16384;
// "Editor Options": the intro and exit screens are skipped while this bit is set.
constexpr int SKIP_INTRO_EXIT = 4;

constexpr int MIN_TEXTURE_SIZE = 64, MAX_TEXTURE_SIZE = 4096;  // pixels

const char* const* const offOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};
const char* const* const noYesTexts[] = {&TXT_3a_smlnobrk, &TXT_3a_smlysbrk};
const char* const* const yesNoTexts[] = {&TXT_3a_smlysbrk, &TXT_3a_smlnobrk};
const char* const* const showSkipTexts[] = {&TXT_3a_brk_show, &TXT_3a_brk_skip};
const char* const* const screenClearTexts[] = {&TXT_3a_ctellips, &TXT_3a_ctclrsky, &TXT_3a_ctplains};
const char* const* const updatePathTexts[] = {&TXT_3a_smalloff, &TXT_3a_puusrcar, &TXT_3a_puallcar};

float RowY(int row) { return FIRST_ROW_Y + (row - 1) * CurrentRowLayout->rowHeight; }

// A label, the two arrows at the ends of the value column and the box of
// the shown value between them.
void AddSteppedRow(Screen* owner, const char* label, float y, int shown, const char* format, ButtonCallback step) {
  const RowLayout& l = *CurrentRowLayout;
  const float y1 = y + l.rowHeight;
  AddButton(nullptr, l.labelX0, y, l.labelX1, y1, 0, label, 0, 0, BUTTON_LABEL, &Palette[LIGHT_GREY], nullptr);
  AddButton(owner, l.valueX0, y, l.valueX0 + ARROW_WIDTH, y1, 0, SymbolText[0], 0, 0, BUTTON_CLICK,
            &Palette[LIGHT_GREY], step);
  AddButton(nullptr, l.valueX0 + ARROW_WIDTH, y, l.valueX1 - ARROW_WIDTH, y1, shown, format, 0, 0, BUTTON_INT_BOX,
            &Palette[MID_BLUE], nullptr);
  AddButton(owner, l.valueX1 - ARROW_WIDTH, y, l.valueX1, y1, 1, SymbolText[1], 0, 0, BUTTON_CLICK,
            &Palette[LIGHT_GREY], step);
}

// --- Max frame rate: "Min Frame Time" in milliseconds

// The frame times of 10 to 50 frames per second, slowest first.
constexpr int FRAME_TIMES[] = {100, 83, 67, 55, 50, 40, 33, 30, 28, 25, 22, 20};
constexpr int FRAME_TIME_COUNT = sizeof FRAME_TIMES / sizeof FRAME_TIMES[0];
constexpr int MIN_FRAME_TIME = 10, MAX_FRAME_TIME = 100;  // ms

// The entry of the time; a time not in the table counts as the first.
int FrameTimeEntry(int ms) {
  for (int i = 0; i < FRAME_TIME_COUNT; i++)
    if (FRAME_TIMES[i] == ms) return i;
  return 0;
}

// Right arrow (value 1, faster) and left arrow (value 0, slower). The
// table steps above 21 ms (faster) or 19 ms (slower); below, 1 ms steps.
void StepMinFrameTime(Screen*, int32_t, intptr_t faster) {
  int ms = CfgMinFrameTime;
  if (faster) {
    if (ms > 21)
      ms = FRAME_TIMES[std::min(FrameTimeEntry(ms) + 1, FRAME_TIME_COUNT - 1)];
    else
      ms = std::max(ms - 1, MIN_FRAME_TIME);
  } else {
    if (ms > 19)
      ms = FRAME_TIMES[std::max(FrameTimeEntry(ms) - 1, 0)];
    else
      ms = std::min(ms + 1, MAX_FRAME_TIME);
  }
  CfgMinFrameTime = ms;
}

// Frames per second of a frame time, rounded.
int FramesPerSecond(int ms) { return ms > 0 ? (1000 + ms / 2) / ms : 0; }

// --- Plain steps within limits

void StepWithin(int32_t* value, intptr_t up, int minimum, int maximum) {
  *value = std::clamp(*value + (up ? 1 : -1), minimum, maximum);
}

void StepMinSleep(Screen*, int32_t, intptr_t up) { StepWithin(&CfgMinSleep, up, 0, 20); }

void StepConnectionTimeout(Screen*, int32_t, intptr_t up) { StepWithin(&CfgConnectionTimeout, up, 2, 6); }

// --- Max texture size

// Every texture goes and is loaded again at the new size.
void ReloadGraphics() {
  if (ProgramMode >= MODE_NOGFX) return;
  FreeGraphicsResources(1);
  RebuildAllGraphics();
}

// The right arrow doubles the size up to 4096, as far as the device can use
// it; the left arrow halves it down to 64.
void StepMaxTextureSize(Screen* owner, int32_t, intptr_t up) {
  if (up) {
    if (CfgMaxTexRes >= MAX_TEXTURE_SIZE) return;
    const int wanted = CfgMaxTexRes * 2;
    CfgMaxTexRes = wanted;
    ApplyDeviceCaps();
    if (CfgMaxTexRes < wanted) {
      ShowMessage(owner, TXT_3a_crdnohgh);
      return;
    }
  } else {
    if (CfgMaxTexRes <= MIN_TEXTURE_SIZE) return;
    CfgMaxTexRes /= 2;
  }
  ReloadGraphics();
}

// --- Callbacks after a change

// The presentation interval follows the setting through a device reset.
void ApplyVerticalSync(Screen*, int32_t, intptr_t) {
  EngineVerticalSync = CfgVerticalSync;
  ResetDevice();
}

// Every car of the race takes the path-update flag of the new setting.
void ApplyUpdatePath(Screen*, int32_t, intptr_t) {
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; i++) SetPathUpdateFlag(&race->slots[i]);
}

void AddRows(Screen* s) {
  BeginRows(TXT_3a_tit_misc, 4, 0.2f);
  AddCycleRow(s, TXT_3a_flsvsync, RowY(1), &CfgVerticalSync, 2, offOnTexts, ApplyVerticalSync, nullptr);
  AddCycleRow(s, TXT_3a_scrnlock, RowY(2), &CfgScreenLock, 2, offOnTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_limitfps, RowY(3), &CfgGameLimitFps, 2, offOnTexts, nullptr, nullptr);
  if (CfgGameLimitFps)
    AddSteppedRow(s, TXT_3a_maxfrmrt, RowY(4), FramesPerSecond(CfgMinFrameTime), TXT_3a_fps_valu,
                  StepMinFrameTime);
  AddSteppedRow(s, TXT_3a_minsleep, RowY(5), CfgMinSleep, TXT_3a_ms_value, StepMinSleep);
  AddSteppedRow(s, TXT_3a_conntimo, RowY(6), CfgConnectionTimeout, TXT_3a_sec_valu, StepConnectionTimeout);
  AddChoiceRow(s, TXT_3a_screnclr, RowY(7), &CfgScreenClear, 3, screenClearTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_logmesgs, RowY(8), &CfgLogMessages, 2, offOnTexts, nullptr, nullptr);
  AddSteppedRow(s, TXT_3a_maxtexrs, RowY(9), CfgMaxTexRes, TXT_3a_pixelval, StepMaxTextureSize);
  AddCycleRow(s, TXT_3a_useplset, RowY(10), &CfgAIUsePlySetup, 2, noYesTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_useplcol, RowY(11), &CfgAIUsePlyColours, 2, noYesTexts, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_sndlgval, RowY(12), &CfgSoundLag, 0.1f, 0.9f, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_anlgsval, RowY(13), &CfgSteerSmooth, 0.0f, 0.9f, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_multispd, RowY(14), &CfgMPSpeedup, 2, offOnTexts, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_multidst, RowY(15), &CfgMPDrawDist, 60.0f, 240.0f, nullptr, nullptr);
  AddToggleRow(s, TXT_3a_dynamlod, RowY(16), &CfgScreenOptions, yesNoTexts, NO_DYNAMIC_LOD, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_updtpath, RowY(17), &CfgUpdatePath, 3, updatePathTexts, ApplyUpdatePath, nullptr);
  AddToggleRow(s, TXT_3a_intrexit, RowY(18), &CfgEditorOptions, showSkipTexts, SKIP_INTRO_EXIT, nullptr, nullptr);
}

void AddPageRows(MiscOptions* page) { AddRows(&page->head); }

Screen* UpdateMiscOptions(Screen* screen) { return UpdateOptionPage<MiscOptions>(screen, AddPageRows); }

}  // namespace

Screen* CreateMiscOptions(Screen* parent) {
  return CreateOptionPage<MiscOptions>(parent, UpdateMiscOptions);
}
