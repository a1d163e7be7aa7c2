// The view options page: field of view, the driver's head movement under
// acceleration, the default in-car view, the camera settings of the current
// car's in-car or custom view, how the driver looks around, and a few race
// display choices. Closing the page writes the car's camera views and the
// settings.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/language_texts.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "gfx/scene_choices.h"
#include "gfx/view_mode_camera_views.h"
#include "race/game_session.h"
#include "race/session_keys.h"
#include "screens/option_page_frame.h"

namespace {

constexpr int VIEW_LABEL_SIZE = 128;
constexpr int STYLE_TEXT_SIZE = 32;

struct ViewOptions {
  Screen head;
  int pageViewMode;               // the view mode the settings block is for
  char viewLabel[VIEW_LABEL_SIZE];
  char fourthStyle[STYLE_TEXT_SIZE];  // the style text after "external": "ext. 2"
  const char* fourthStyleSlot;        // points at fourthStyle, for the choice row
  const char* const* styleTexts[4];
};

constexpr float DEGREES = 3.14159265f / 180.0f;  // radians per degree
constexpr int LIGHT_YELLOW = 11;

// The view modes that have a settings block.
constexpr int VIEW_IN_CAR = 3;
constexpr int VIEW_CUSTOM = 4;

// "Editor Options" bit: the virtual start lights are shown.
constexpr int VIRTUAL_LIGHTS_BIT = 16;

const char* const* const noYesTexts[] = {&TXT_3a_smlnobrk, &TXT_3a_smlysbrk};
const char* const* const onOffTexts[] = {&TXT_3a_smlonbrk, &TXT_3a_smlofbrk};  // 0 animated, 1 not
const char* const* const driverViewTexts[] = {&TXT_3a_vw_incar, &TXT_3b_vw_custm};
const char* const* const lookTexts[] = {&TXT_3a_lookaxis, &TXT_3a_lookstee, &TXT_3a_lookms_x, &TXT_3a_lookmsxy};
const char* const* const buttonLookTexts[] = {&TXT_3a_brk_smoo, &TXT_3a_brk_inst};
const char* const* const checkpointTexts[] = {&TXT_3a_oht_none, &TXT_3a_oht_splt, &TXT_3a_oht_spnm};
const char* const* const internalShowTexts[] = {&TXT_3a_ishwdywy, &TXT_3a_ishwdnwy, &TXT_3a_ishwdnwn};

void FovChanged(Screen*, int32_t, intptr_t) { UpdateFovScale(); }

// The session's view becomes the chosen in-car view, and the settings block
// follows it.
void DriverViewChanged(Screen* screen, int32_t, intptr_t) {
  SetInCarView(CurrentSession);
  reinterpret_cast<ViewOptions*>(screen)->pageViewMode = ViewMode;
}

// The label of the settings block: "Settings for <kind> view : (<car>)",
// in light yellow across the label and value columns.
void AddViewLabel(ViewOptions* page, const char* kind, float y) {
  std::snprintf(page->viewLabel, VIEW_LABEL_SIZE, TXT_3b_set_vw_x, kind);
  const size_t used = std::strlen(page->viewLabel);
  std::snprintf(page->viewLabel + used, VIEW_LABEL_SIZE - used, " (%s)", CameraViewsCode);
  const RowLayout& l = *CurrentRowLayout;
  AddButton(nullptr, l.labelX0, y, l.valueX1, y + l.rowHeight, 0, page->viewLabel, 0, 0, BUTTON_LABEL,
            &Palette[LIGHT_YELLOW], nullptr);
}

// The rows of the settings block from row n; returns the row after them.
int AddViewBlock(ViewOptions* page, int row) {
  Screen* s = &page->head;
  const int views = HaveCameraViews();
  if (page->pageViewMode == VIEW_IN_CAR) {
    if (views) {
      AddViewLabel(page, TXT_3a_vw_incar, OptionRowY(row++));
      AddAngleSliderRow(s, TXT_3a_pitchviw, OptionRowY(row++), &CameraViews.driverViewPitch, -22.5f * DEGREES,
                        22.5f * DEGREES, nullptr, nullptr);
      AddAngleSliderRow(s, TXT_3b_rotatviw, OptionRowY(row++), &CameraViews.driverViewHeadingOffset, -30.0f * DEGREES,
                        30.0f * DEGREES, nullptr, nullptr);
    }
    AddCycleRow(s, TXT_3a_moveanim, OptionRowY(row++), &CfgDisableAnimView, 2, onOffTexts, nullptr, nullptr);
    AddCycleRow(s, TXT_3a_drawdrwh, OptionRowY(row++), &CfgInternalShow, 3, internalShowTexts, nullptr, nullptr);
  } else if (page->pageViewMode == VIEW_CUSTOM && views) {
    AddViewLabel(page, TXT_3b_vw_custm, OptionRowY(row++));
    AddChoiceRow(s, TXT_3b_cvwstyle, OptionRowY(row++), &CameraViews.customViewKind, 4, page->styleTexts, nullptr,
                 nullptr);
    AddSliderRow(s, TXT_3b_cvwxoffs, OptionRowY(row++), &CameraViews.customEyeX, -2.0f, 2.0f, nullptr, nullptr);
    AddSliderRow(s, TXT_3b_cvwyoffs, OptionRowY(row++), &CameraViews.customEyeForward, -3.0f, 3.0f, nullptr, nullptr);
    AddSliderRow(s, TXT_3b_cvwzoffs, OptionRowY(row++), &CameraViews.customEyeHeight, -0.6f, 0.6f, nullptr, nullptr);
    AddAngleSliderRow(s, TXT_3b_cvwpitch, OptionRowY(row++), &CameraViews.customViewPitch, -45.0f * DEGREES,
                      45.0f * DEGREES, nullptr, nullptr);
    AddAngleSliderRow(s, TXT_3b_cvwrotat, OptionRowY(row++), &CameraViews.customViewHeadingOffset, -180.0f * DEGREES,
                      180.0f * DEGREES, nullptr, nullptr);
  }
  return row;
}

void AddRows(ViewOptions* page) {
  Screen* s = &page->head;
  BeginRows(TXT_3a_tit_view, 4, 0.2f);
  if (WideScreen)
    AddSliderRow(s, TXT_3a_wdscnfov, OptionRowY(1), &CfgWideFOV, 40.0f, 120.0f, nullptr, FovChanged);
  else
    AddSliderRow(s, TXT_3a_normlfov, OptionRowY(1), &CfgDriverFOV, 40.0f, 120.0f, nullptr, FovChanged);
  AddSliderRow(s, TXT_3a_tlt1gdeg, OptionRowY(2), &CfgTiltPerG, 0.0f, 2.0f, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_shiftlat, OptionRowY(3), &CfgRightShift, 0.0f, 0.1f, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_shiftfwd, OptionRowY(4), &CfgForwardShift, 0.0f, 0.1f, nullptr, nullptr);
  AddSliderRow(s, TXT_3a_shiftvrt, OptionRowY(5), &CfgVerticalShift, 0.0f, 0.1f, nullptr, nullptr);
  AddChoiceRow(s, TXT_3a_defdrvvw, OptionRowY(6), &CfgDriverPosView, 2, driverViewTexts, DriverViewChanged, nullptr);
  int row = AddViewBlock(page, 7);
  AddChoiceRow(s, TXT_3a_lookfunc, OptionRowY(row++), &CfgSteerLook, 4, lookTexts, nullptr, nullptr);
  if (CfgSteerLook > 0)
    AddSliderRow(s, TXT_3a_looksens, OptionRowY(row++), &CfgSteerLookAmount, 0.0f, 2.0f, nullptr, nullptr);
  if (CfgSteerLook > 1)
    AddSliderRow(s, TXT_3a_lookcred, OptionRowY(row++), &CfgSteerLookReduce, 0.0f, 1.0f, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_btnlooko, OptionRowY(row++), &CfgInstantLook, 2, buttonLookTexts, nullptr, nullptr);
  AddCycleRow(s, TXT_3a_chptexto, OptionRowY(row++), &CfgCheckpointText, 3, checkpointTexts, nullptr, nullptr);
  AddToggleRow(s, TXT_3b_virtuals, OptionRowY(row), &CfgEditorOptions, noYesTexts, VIRTUAL_LIGHTS_BIT, nullptr,
               nullptr);
}

// The car's camera views are written with the settings.
void WriteCameraViews(ViewOptions*) { SaveCameraViews(); }

Screen* UpdateViewOptions(Screen* screen) {
  return UpdateOptionPage<ViewOptions>(screen, AddRows, WriteCameraViews);
}

// The short form of the "external" style: its first three characters and
// "." when it is longer, then " 2".
void FormFourthStyle(ViewOptions* page) {
  const char* external = TXT_3b_cvsexter;
  if (std::strlen(external) > 3)
    std::snprintf(page->fourthStyle, STYLE_TEXT_SIZE, "%.3s. 2", external);
  else
    std::snprintf(page->fourthStyle, STYLE_TEXT_SIZE, "%s 2", external);
}

}  // namespace

Screen* CreateViewOptions(Screen* parent) {
  Screen* screen = CreateOptionPage<ViewOptions>(parent, UpdateViewOptions);
  if (!screen) return nullptr;
  ViewOptions* page = reinterpret_cast<ViewOptions*>(screen);
  page->pageViewMode = ViewMode;
  FormFourthStyle(page);
  page->fourthStyleSlot = page->fourthStyle;
  page->styleTexts[0] = &TXT_3b_cvsnthng;
  page->styleTexts[1] = &TXT_3b_cvswheel;
  page->styleTexts[2] = &TXT_3b_cvsexter;
  page->styleTexts[3] = &page->fourthStyleSlot;
  return screen;
}
