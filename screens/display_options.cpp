// The display options page: what the race display shows (frame rate,
// speedometer, mirror, clocks, pedals, map, position list, shadows under
// texts, message size, results, times, shift indicator) and the colours of
// the clock needle, the clock text and the central texts.
#include <cstdint>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/language_texts.h"
#include "gfx/special_textures.h"
#include "screens/option_page_frame.h"
#include "world/light_scheme.h"
#include "world/world.h"

namespace {

struct DisplayOptions {
  Screen head;
};

constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;

// "Screen Options" bits edited here.
constexpr int SHOW_RESULTS_BIT = 2048;
constexpr int POSITION_LIST_BIT = 4096;
constexpr int ABSOLUTE_TIMES_BIT = 8192;

const char* const* const noYesTexts[] = {&TXT_3a_smlnobrk, &TXT_3a_smlysbrk};
const char* const* const fpsTexts[] = {&TXT_3a_smalloff, &TXT_3a_smalleft, &TXT_3a_smalrght};
const char* const* const offRealVirtualTexts[] = {&TXT_3a_smalloff, &TXT_3a_smalreal, &TXT_3a_smalvrtl};
const char* const* const dropShadowTexts[] = {&TXT_3a_smalnone, &TXT_3a_smaltext, &TXT_3a_smallall};
const char* const* const timesTexts[] = {&TXT_3a_relaybrk, &TXT_3a_absolbrk};
const char* const* const shiftIndicatorTexts[] = {&TXT_3a_nodspbrk, &TXT_3a_uponlbrk, &TXT_3a_updwnbrk};

// The mirror starts again from the view's fog colour (opaque black without
// a loaded world), so no picture of the old mode stays in it.
void MirrorModeChanged(Screen*, int32_t, intptr_t) {
  uint32_t colour = OPAQUE_BLACK;
  const LightScheme* scheme = CurrentWorld && !CurrentWorld->IsLoading() ? CurrentWorld->GetLightScheme() : nullptr;
  if (scheme) {
    const Colour& fog = scheme->fogColour;
    colour |= uint32_t{fog.r} << 16 | uint32_t{fog.g} << 8 | fog.b;
  }
  ClearMirrorTexture(colour);
}

void ClocksModeChanged(Screen*, int32_t, intptr_t) { ClearClockTexture(OPAQUE_BLACK); }

void AddRows(DisplayOptions* page) {
  Screen* s = &page->head;
  BeginRows(TXT_3a_tit_disp, 4, 0.2f);
  AddChoiceRow(s, TXT_3a_fps_disp, OptionRowY(1), &CfgShowFps, 3, fpsTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_digispdo, OptionRowY(2), &CfgDigitalSpeedo, 2, noYesTexts, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_mirrmode, OptionRowY(3), &CfgMirrorMode, 3, offRealVirtualTexts, MirrorModeChanged, nullptr);
  AddChoiceRow(s, TXT_3a_clokmode, OptionRowY(4), &CfgClocksMode, 3, offRealVirtualTexts, ClocksModeChanged, nullptr);
  AddCycleRow(s, TXT_3a_showpeds, OptionRowY(5), &CfgShowPedals, 2, noYesTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_smallmap, OptionRowY(6), &CfgSmallMap, 2, noYesTexts, nullptr, nullptr);
  AddToggleRow(s, TXT_3a_pos_list, OptionRowY(7), &CfgScreenOptions, noYesTexts, POSITION_LIST_BIT, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_dropshad, OptionRowY(8), &CfgAllowDrop, 3, dropShadowTexts, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_msgtsize, OptionRowY(9), &CfgTextSize, 0.5f, 1.0f, nullptr, nullptr);
  AddToggleRow(s, TXT_3a_dispresu, OptionRowY(10), &CfgScreenOptions, noYesTexts, SHOW_RESULTS_BIT, nullptr, nullptr);
  AddToggleRow(s, TXT_3a_timedisp, OptionRowY(11), &CfgScreenOptions, timesTexts, ABSOLUTE_TIMES_BIT, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_shiftind, OptionRowY(12), &CfgShiftIndicator, 3, shiftIndicatorTexts, nullptr, nullptr);
  AddColourRow(s, TXT_3a_clndlcol, OptionRowY(14), &CfgClockNeedle, 0, 255, nullptr, nullptr);
  AddColourRow(s, TXT_3a_cltxtcol, OptionRowY(17), &CfgClockText, 0, 255, nullptr, nullptr);
  AddColourRow(s, TXT_3a_cttxtcol, OptionRowY(20), &CfgSplitText, 0, 255, nullptr, nullptr);
}

Screen* UpdateDisplayOptions(Screen* screen) { return UpdateOptionPage<DisplayOptions>(screen, AddRows); }

}  // namespace

Screen* CreateDisplayOptions(Screen* parent) {
  return CreateOptionPage<DisplayOptions>(parent, UpdateDisplayOptions);
}
