// The screen options page: the full-screen mode (size, colour depth and
// refresh rate) chosen from the current device's mode table, the switches
// of "Screen Options" (non-square and 32-bit modes in the list, the wide
// screen bands, the mouse clip) and the modes of SHIFT + F9 to SHIFT + F12.
// Closing the page saves the settings.
#include <cstdio>
#include <new>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"
#include "ui/screen.h"
#include "gfx/engine/display_mode_setting.h"
#include "ui/key_state.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/adapters.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "screens/option_page_frame.h"
#include "world/world.h"

namespace {

constexpr int LIST_LINES = 17;      // lines of the mode list shown at once
constexpr int LINE_SIZE = 48;
constexpr int MESSAGE_SIZE = 128;
constexpr int MODE_KEYS = 4;        // SHIFT + F9 .. F12

// "Screen Options" bits of this page.
constexpr int SHOW_NON_SQUARE = 1;
constexpr int SHOW_32_BIT = 2;
constexpr int WIDE_SCREEN_BANDS = 4;
constexpr int CLIP_IN_WINDOW = 256;
constexpr int CLIP_IN_FULL_SCREEN = 512;

constexpr int LIGHT_YELLOW = 11, LIGHT_GREY = 18;

constexpr float FIRST_ROW_Y = -0.65f;
constexpr float ROW_HEIGHT = 0.06f;
constexpr float LIST_Y = -0.35f;
constexpr float MODE_X0 = -0.65f, MODE_X1 = -0.35f;
constexpr float RATES_WIDTH = 0.7f;       // all refresh boxes of a line together
constexpr float SCROLL_BAR_WIDTH = 0.03f;
constexpr float KEY_X0 = 0.5f, KEY_X1 = 0.6f, KEY_LABEL_X0 = 0.62f, KEY_LABEL_X1 = 0.9f;

struct ScreenModeOptions {
  Screen head;
  int scroll;          // shown list lines scrolled away
  int modeCount;       // entries of the mode table
  int hasRefreshRuns;  // 1 when shown entries in a row differ only in refresh rate
  int shownCount;      // list lines (a run of equal modes is one line)
  DisplayModeRecord* modes;
  char lineTexts[LIST_LINES][LINE_SIZE];
  char keyTexts[MODE_KEYS][LINE_SIZE];
  char message[MESSAGE_SIZE];
};

const char* const* const noYesTexts[] = {&TXT_3a_smlnobrk, &TXT_3a_smlysbrk};
const char* const* const keyNames[MODE_KEYS] = {&TXT_3a_keytxtf9, &TXT_3a_keytxt10, &TXT_3a_keytxt11,
                                                &TXT_3a_keytxt12};

ScreenModeOptions* PageOf(Screen* screen) { return reinterpret_cast<ScreenModeOptions*>(screen); }

// Colour depth (bits) and format name of a display format; 0 and "" for a
// format the list does not know.
int DepthOf(D3DFORMAT format, const char** name) {
  switch (format) {
    case D3DFMT_R8G8B8: *name = "888"; return 24;
    case D3DFMT_A8R8G8B8: *name = "A888"; return 32;
    case D3DFMT_X8R8G8B8: *name = "X888"; return 32;
    case D3DFMT_R5G6B5: *name = "565"; return 16;
    case D3DFMT_X1R5G5B5: *name = "X555"; return 16;
    case D3DFMT_A1R5G5B5: *name = "A555"; return 16;
    default: *name = ""; return 0;
  }
}

// Whether the entry is in the list under the present "Screen Options"; its
// depth and format name go to the two outputs. The engine keeps only modes
// its device can use, so every entry of the table is usable.
bool IsModeShown(const DisplayModeRecord& mode, int* depth, const char** name) {
  *depth = DepthOf(mode.format, name);
  if (mode.aspect == 2 && !(CfgScreenOptions & SHOW_NON_SQUARE)) return false;
  if (*depth == 32 && !(CfgScreenOptions & SHOW_32_BIT)) return false;
  return true;
}

bool IsModeShown(const DisplayModeRecord& mode) {
  int depth;
  const char* name;
  return IsModeShown(mode, &depth, &name);
}

// Same size and depth: entries that differ at most in refresh rate.
bool SameModeSize(const DisplayModeRecord& a, const DisplayModeRecord& b) {
  const char* name;
  return a.width == b.width && a.height == b.height && DepthOf(a.format, &name) == DepthOf(b.format, &name);
}

// Counts the list lines again and returns the list to its top.
void CountShownModes(ScreenModeOptions* page) {
  page->scroll = 0;
  page->shownCount = 0;
  page->hasRefreshRuns = 0;
  const DisplayModeRecord* last = nullptr;
  for (int i = 0; i < page->modeCount; i++) {
    const DisplayModeRecord& mode = page->modes[i];
    if (!IsModeShown(mode)) continue;
    if (last && SameModeSize(mode, *last)) {
      page->hasRefreshRuns = 1;
    } else {
      page->shownCount++;
    }
    last = &mode;
  }
}

// Writes the text of mode index into buffer (LINE_SIZE bytes) and returns
// whether the mode is shown; an index outside the table writes nothing and
// returns false. CTRL held adds the format name; withRate adds the refresh
// rate when the list has runs of rates and the mode's rate is known.
bool FormatModeText(const ScreenModeOptions* page, char* buffer, int index, bool withRate) {
  if (index < 0 || index >= page->modeCount) return false;
  const DisplayModeRecord& mode = page->modes[index];
  int depth;
  const char* name;
  bool shown = IsModeShown(mode, &depth, &name);
  if (CtrlHeld) {
    std::snprintf(buffer, LINE_SIZE, "%d x %d (%d bit - %s)", mode.width, mode.height, depth, name);
  } else if (withRate && page->hasRefreshRuns && mode.refresh != 0) {
    std::snprintf(buffer, LINE_SIZE, "%d x %d (%d bit %d Hz)", mode.width, mode.height, depth, mode.refresh);
  } else {
    std::snprintf(buffer, LINE_SIZE, "%d x %d (%d bit)", mode.width, mode.height, depth);
  }
  return shown;
}

void UpdateListAfterChange(Screen* screen, int32_t, intptr_t) { CountShownModes(PageOf(screen)); }

void ApplyClipAfterChange(Screen*, int32_t, intptr_t) {
  if (ClipCursorForDisplay) ClipCursorForDisplay();
}

// A click on a mode button or refresh box: value is the table index + 1.
void ChooseScreenMode(Screen*, int32_t, intptr_t value) {
  int index = static_cast<int>(value) - 1;
  if (!CfgStartWindowed && index == DisplayModeIndex) return;
  if (CurrentWorld && CurrentWorld->IsLoading()) return;
  SelectDisplayMode(index);
}

// The "INFO_F" setting of a mode key: format number, refresh, width, height.
int32_t* ModeKeySetting(int key) {
  static int32_t* const settings[MODE_KEYS] = {CfgInfoF9, CfgInfoF10, CfgInfoF11, CfgInfoF12};
  return settings[key];
}

// The answer yes to "Assign SHIFT + F%d ...": the key takes the mode in use.
void AssignModeKey(Screen* screen, int, int key) {
  ScreenModeOptions* page = PageOf(screen);
  if (key < 0 || key >= MODE_KEYS || DisplayModeIndex < 0 || DisplayModeIndex >= page->modeCount) return;
  const DisplayModeRecord& mode = page->modes[DisplayModeIndex];
  QuickModeIndex[key] = DisplayModeIndex;
  // Stored as start-up matches it again, like "Screen Info": 1 a 32-bit
  // format, 0 a 16-bit one.
  ModeSettingToQuad(ScreenModeSetting{mode.is16Bit ? 0 : 1, mode.refresh, mode.width, mode.height},
                    ModeKeySetting(key));
}

void AskAssignModeKey(Screen* screen, int32_t, intptr_t value) {
  ScreenModeOptions* page = PageOf(screen);
  int key = static_cast<int>(value);
  if (key < 0 || key >= MODE_KEYS) return;
  if (QuickModeIndex[key] == DisplayModeIndex) {
    std::snprintf(page->message, MESSAGE_SIZE, TXT_3a_shfalrdy, key + 9);
    ShowMessage(screen, page->message);
    return;
  }
  char mode[LINE_SIZE] = "";
  FormatModeText(page, mode, DisplayModeIndex, true);
  std::snprintf(page->message, MESSAGE_SIZE, TXT_3a_shfassgn, key + 9, mode);
  AskYesNo(screen, AssignModeKey, page->message, nullptr, 0, key);
}

void ShowToggleKeyMessage(Screen* screen, int32_t, intptr_t) { ShowMessage(screen, TXT_3a_shf4togg); }

const Colour* ModeColour(int index) { return &Palette[index == DisplayModeIndex ? LIGHT_YELLOW : LIGHT_GREY]; }

void AddSwitchRows(Screen* screen) {
  float y = FIRST_ROW_Y;
  AddToggleRow(screen, TXT_3a_shnsqumd, y, &CfgScreenOptions, noYesTexts, SHOW_NON_SQUARE, UpdateListAfterChange,
               nullptr);
  AddToggleRow(screen, TXT_3a_sh32btmd, y + ROW_HEIGHT, &CfgScreenOptions, noYesTexts, SHOW_32_BIT,
               UpdateListAfterChange, nullptr);
  AddToggleRow(screen, TXT_3a_widescrn, y + 2 * ROW_HEIGHT, &CfgScreenOptions, noYesTexts, WIDE_SCREEN_BANDS,
               nullptr, nullptr);
  if (CfgStartWindowed) {
    AddToggleRow(screen, TXT_3a_clipwndo, y + 3 * ROW_HEIGHT, &CfgScreenOptions, noYesTexts, CLIP_IN_WINDOW,
                 ApplyClipAfterChange, nullptr);
  } else {
    AddToggleRow(screen, TXT_3a_clipflsc, y + 3 * ROW_HEIGHT, &CfgScreenOptions, noYesTexts, CLIP_IN_FULL_SCREEN,
                 ApplyClipAfterChange, nullptr);
  }
}

// The shown lines from scroll on, at most LIST_LINES. A line is a run of
// shown entries of equal size and depth: its first entry is the mode
// button, each further one a refresh box beside it.
void AddModeList(ScreenModeOptions* page) {
  Screen* screen = &page->head;
  const bool scrolling = page->shownCount > LIST_LINES;
  const float modeX1 = !page->hasRefreshRuns && scrolling ? MODE_X1 - SCROLL_BAR_WIDTH : MODE_X1;
  const float ratesWidth = scrolling ? RATES_WIDTH - SCROLL_BAR_WIDTH : RATES_WIDTH;
  int line = 0;
  int drawn = 0;
  int i = 0;
  while (i < page->modeCount && drawn < LIST_LINES) {
    if (!IsModeShown(page->modes[i])) {
      i++;
      continue;
    }
    int run[256];
    int runLength = 0;
    run[runLength++] = i;
    int next = i + 1;
    for (; next < page->modeCount; next++) {
      const DisplayModeRecord& mode = page->modes[next];
      if (!IsModeShown(mode)) continue;
      if (!SameModeSize(mode, page->modes[run[runLength - 1]])) break;
      if (runLength < 256) run[runLength++] = next;
    }
    if (line++ >= page->scroll) {
      float y = LIST_Y + drawn * ROW_HEIGHT;
      char* text = page->lineTexts[drawn];
      FormatModeText(page, text, i, false);
      AddButton(screen, MODE_X0, y, modeX1, y + ROW_HEIGHT, i + 1, text, 0, 0, BUTTON_CLICK, ModeColour(i),
                ChooseScreenMode);
      if (runLength > 1) {
        float width = ratesWidth / static_cast<float>(runLength - 1);
        for (int r = 1; r < runLength; r++) {
          float x0 = MODE_X1 + width * static_cast<float>(r - 1);
          const DisplayModeRecord& mode = page->modes[run[r]];
          AddButton(screen, x0, y, x0 + width, y + ROW_HEIGHT, static_cast<int>(mode.refresh), TXT_3a_refrshhz,
                    run[r] + 1, 0, BUTTON_INT_BOX, ModeColour(run[r]), ChooseScreenMode);
        }
      }
      drawn++;
    }
    i = next;
  }
  if (scrolling) {
    float x1 = page->hasRefreshRuns ? MODE_X1 + RATES_WIDTH : MODE_X1;
    AddScrollBar(screen, MODE_X0, x1 - SCROLL_BAR_WIDTH, LIST_Y, x1, LIST_Y + drawn * ROW_HEIGHT, &page->scroll,
                 LIST_LINES, page->shownCount);
  }
}

void AddLabel(float x0, float y0, float x1, float y1, const char* text, int kind) {
  AddButton(nullptr, x0, y0, x1, y1, 0, text, -1, 0, kind, &Palette[LIGHT_GREY], nullptr);
}

void AddKeyBlock(ScreenModeOptions* page) {
  Screen* screen = &page->head;
  AddLabel(KEY_X0, -0.65f, 0.9f, -0.59f, TXT_3a_keyshpls, BUTTON_LABEL);
  AddButton(screen, KEY_X0, -0.56f, KEY_X1, -0.5f, 0, TXT_3a_keytxtf4, 0, 0, BUTTON_CLICK, &Palette[LIGHT_GREY],
            ShowToggleKeyMessage);
  AddLabel(KEY_LABEL_X0, -0.56f, KEY_LABEL_X1, -0.5f, TXT_3a_windoful, BUTTON_LABEL);
  for (int key = 0; key < MODE_KEYS; key++) {
    float y = -0.47f + key * ROW_HEIGHT;
    int mode = QuickModeIndex[key];
    const Colour* colour = &Palette[mode >= 0 && mode == DisplayModeIndex ? LIGHT_YELLOW : LIGHT_GREY];
    AddButton(screen, KEY_X0, y, KEY_X1, y + ROW_HEIGHT, key, *keyNames[key], 0, 0, BUTTON_CLICK, colour,
              AskAssignModeKey);
    page->keyTexts[key][0] = 0;
    FormatModeText(page, page->keyTexts[key], mode, true);
    AddLabel(KEY_LABEL_X0, y, KEY_LABEL_X1, y + ROW_HEIGHT, page->keyTexts[key], BUTTON_LABEL);
  }
}

// On a three-screen display in the menus the outer screens are named.
void AddOuterScreenLabels() {
  if (!WideScreen || DisplayModeStack[DisplayModeDepth] != 0) return;
  AddLabel(-2.9f, -0.25f, -1.1f, 0.25f, TXT_3a_leftscrn, BUTTON_CENTRED_TEXT);
  AddLabel(1.1f, -0.25f, 2.9f, 0.25f, TXT_3a_rghtscrn, BUTTON_CENTRED_TEXT);
}

void AddRows(ScreenModeOptions* page) {
  Screen* screen = &page->head;
  BeginRows(TXT_3a_tit_scrn, 4, 0.2f);
  AddSwitchRows(screen);
  AddModeList(page);
  AddKeyBlock(page);
  AddOuterScreenLabels();
}

Screen* UpdateScreenModeOptions(Screen* screen) { return UpdateOptionPage<ScreenModeOptions>(screen, AddRows); }

}  // namespace

Screen* CreateScreenModeOptions(Screen* parent) {
  Screen* screen = CreateOptionPage<ScreenModeOptions>(parent, UpdateScreenModeOptions);
  if (!screen) return nullptr;
  ScreenModeOptions* page = PageOf(screen);
  if (DeviceRecord* device = CurrentDeviceRecord()) {
    page->modes = device->modes.data();
    page->modeCount = static_cast<int>(device->modes.size());
  }
  CountShownModes(page);
  return screen;
}
