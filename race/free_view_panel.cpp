/*
 * Lays out the free view's panel rows as buttons and handles the two settings that need more than
 * a changed value. The Add functions place buttons at a given y; the settings and measure
 * functions return the next free y, so a caller can chain them downwards. Sliders and toggles are
 * handed pointers to the settings themselves, while OnFollowButton and OnHeightSlider do the extra
 * work for following and height. The screen's panelHeight, followText and measureText are filled
 * while the rows are built and serve those rows or their callbacks.
 */
#include "race/free_view_panel.h"

#include <cmath>
#include <cstdio>

#include "base/config.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "gfx/camera.h"
#include "gfx/palette.h"
#include "race/free_view.h"
#include "race/layout_editor.h"
#include "race/player_info.h"
#include "race/race.h"
#include "race/session_keys.h"
#include "race/viewed_car.h"
#include "ui/control_rows.h"
#include "vehicle/car.h"

namespace {

constexpr float kKeysX0 = -1.0f, kKeysX1 = -0.7f;
constexpr float kKeysBottom = 0.95f;  // the key list's lowest row ends here

// Index 0 is the off text and index 1 the on text, matching a clear or set flag.
const char* const kOffOn[2] = {TXT_3a_off_butt, TXT_3a_on_buttn};
const char* const* const kToggleTexts[2] = {&kOffOn[0], &kOffOn[1]};

bool Following() { return (CfgScreenOptions & SO_FOLLOW_CAR) != 0; }

// Switched on, the car nearest the camera is viewed and followed.
void OnFollowButton(Screen* screen, int32_t, intptr_t) {
  // The cast holds only while screen is the first member of FreeViewScreen and the row was added
  // with that screen as its owner.
  FreeViewScreen* v = reinterpret_cast<FreeViewScreen*>(screen);
  CfgScreenOptions ^= SO_FOLLOW_CAR;
  if (!Following()) return;
  // With no car to find, the viewed car stays as it was and the reference below is taken from it.
  if (Car* car = FindNearestCar()) {
    ViewCar(car);
    v->followedCar = car;
  }
  if (Car* car = GetViewedCar()) v->carReference = FreeViewPredictedPlace(car);
}

// While following a running race the camera's height is the follow
// motion's: a change there is undone.
void OnHeightSlider(Screen* screen, int32_t, intptr_t) {
  FreeViewScreen* v = reinterpret_cast<FreeViewScreen*>(screen);
  if (Following() && !GamePaused) {
    // The slider works directly on FreeViewHeight, so the old value has to come from panelHeight,
    // saved when the rows were built.
    FreeViewHeight = v->panelHeight;
    return;
  }
  v->movedByUser = v->movedSincePause = 1;
}

// The result points into the race's slot, and the field may run on past the name, so copy it with
// a bound. Null means no race, no car or a car in no slot.
const char* PlayerNameOf(const Car* car) {
  if (!car || !CurrentRace) return nullptr;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (CurrentRace->slots[i].car == car) return CurrentRace->slots[i].info.name;
  return nullptr;
}

}  // namespace

void AddKeyListRow(float y, const char* text, const Colour* colour) {
  AddButton(nullptr, kKeysX0, y, kKeysX1, y + FREE_VIEW_ROW, nullptr, text, 0, 0, BUTTON_LABEL, colour, nullptr);
}

void AddPanelLabel(float y, const char* text, const Colour* colour) {
  AddButton(nullptr, FREE_VIEW_PANEL_X0, y, FREE_VIEW_PANEL_X1, y + FREE_VIEW_ROW, nullptr, text, 0, 0, BUTTON_LABEL,
            colour, nullptr);
}

// Takes two rows, so callers advance y by twice FREE_VIEW_ROW. The label gets the value read now,
// hence value must not be null; the slider gets the pointer.
void AddPanelSlider(Screen* owner, float y, float* value, float minimum, float maximum, const char* format,
                    int32_t labelKind, int32_t sliderKind, ButtonCallback changed) {
  AddButton(nullptr, FREE_VIEW_PANEL_X0, y, FREE_VIEW_PANEL_X1, y + FREE_VIEW_ROW, *value, format, 0, 0, labelKind,
            &Palette[18], nullptr);
  AddButton(owner, FREE_VIEW_PANEL_X0, y + FREE_VIEW_ROW, FREE_VIEW_PANEL_X1, y + 2 * FREE_VIEW_ROW, value, minimum,
            maximum, format, sliderKind, &Palette[4], changed);
}

void AddPanelPress(Screen* owner, float y, const char* text, int id, ButtonCallback callback, float x0, float x1) {
  AddButton(owner, x0, y, x1, y + FREE_VIEW_ROW, nullptr, text, id, 0, BUTTON_CLICK, &Palette[18], callback);
}

// The toggle shares the label's row, in its last 0.04 (x 0.96 to 1), so callers advance by one
// row.
void AddPanelToggle(Screen* owner, float y, const char* label, int32_t* flags, int32_t mask) {
  AddPanelLabel(y, label, &Palette[18]);
  AddButton(owner, FREE_VIEW_PANEL_X1 - 0.04f, y, FREE_VIEW_PANEL_X1, y + FREE_VIEW_ROW, flags, kToggleTexts, mask,
            nullptr, BUTTON_TOGGLE, &Palette[18], ToggleStep);
}

Car* FindNearestCar() {
  if (!CurrentRace || !CurrentView) return nullptr;
  Car* nearest = nullptr;
  double best = 0.0;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* car = CurrentRace->slots[i].car;
    if (!car) continue;
    // Converting to double before subtracting keeps far-apart coordinates from overflowing.
    // Dividing by 65536 turns fixed point into metres: a difference of 131072 is 2.0.
    const double dx = (double(car->position.x) - CurrentView->position.x) / 65536.0;
    const double dy = (double(car->position.y) - CurrentView->position.y) / 65536.0;
    const double dz = (double(car->position.z) - CurrentView->position.z) / 65536.0;
    const double d = dx * dx + dy * dy + dz * dz;
    // Squared distances sort like real ones, so no root is needed; on a tie the lower slot stays.
    if (!nearest || d < best) nearest = car, best = d;
  }
  return nearest;
}

void MakeFollowText(const FreeViewScreen* v, char* out, int size) {
  // While following is off this names the car that OnFollowButton would pick at this moment.
  const Car* car = Following() ? GetViewedCar() : FindNearestCar();
  const char* player = PlayerNameOf(car);
  // The name field holds the plate after its 24 characters.
  char name[25];
  CopyBounded(name, player && player[0] ? player : TXT_3a_smalnone, sizeof name);
  const char* state = Following() ? TXT_3a_on_buttn : TXT_3a_off_butt;
  // Marked while the follow motion waits to start again after the pause.
  const bool waiting = GamePaused && v->movedSincePause;
  std::snprintf(out, static_cast<size_t>(size), waiting ? "%s ^3(%s^3)" : "%s (%s)", state, name);
}

float AddFreeViewSettingsRows(FreeViewScreen* v, float y) {
  Screen* owner = &v->screen;
  // Mode and follow state choose which speed variable the slider edits, so the rows must be built
  // again after either changes.
  const bool follow = Following();
  if (FreeViewMode == 1)
    AddPanelSlider(owner, y, follow ? &HighSpeedFollow : &HighSpeedFree, 1.0f, 160.0f, TXT_3a_fvspdhig,
                   BUTTON_FLOAT_LABEL);
  else
    AddPanelSlider(owner, y, follow ? &LowSpeedFollow : &LowSpeedFree, 1.0f, 80.0f, TXT_3a_fvspdlow,
                   BUTTON_FLOAT_LABEL);
  y += 2 * FREE_VIEW_ROW;
  MakeFollowText(v, v->followText, sizeof v->followText);
  AddPanelLabel(y, TXT_3a_fvfollow, &Palette[18]);
  y += FREE_VIEW_ROW;
  AddPanelPress(owner, y, v->followText, 0, OnFollowButton);
  y += FREE_VIEW_ROW;
  v->panelHeight = FreeViewHeight;
  AddPanelSlider(owner, y, &FreeViewHeight, FREE_VIEW_BOTTOM, FreeViewMode == 0 ? FREE_VIEW_LOW_TOP : FREE_VIEW_HIGH_TOP,
                 TXT_3a_fvheight, BUTTON_FLOAT_LABEL, BUTTON_FLOAT_SLIDER, OnHeightSlider);
  y += 2 * FREE_VIEW_ROW;
  AddPanelSlider(owner, y, &CfgEditorSoft, 0.1f, 2.5f, TXT_3a_fvsmooth, BUTTON_FLOAT_LABEL);
  y += 2 * FREE_VIEW_ROW;
  AddPanelToggle(owner, y, TXT_3a_fvinvert, &CfgScreenOptions, SO_INVERT_LOOK);
  y += FREE_VIEW_ROW;
  AddPanelSlider(owner, y, &CfgEditorFOV, 20.0f, 120.0f, TXT_3a_fvfieldv, BUTTON_FLOAT_LABEL);
  y += 2 * FREE_VIEW_ROW;
  AddPanelToggle(owner, y, TXT_3a_fvhidkey, &CfgScreenOptions, SO_HIDE_KEYS);
  // Twelve rows in all, 0.54 in y: starting at -0.95 the next free row is at -0.41.
  return y + FREE_VIEW_ROW;
}

float AddFreeViewMeasureRow(FreeViewScreen* v, float y) {
  // Without both points no row is used, and y goes back unchanged.
  if (v->measureState != 2) return y;
  const double dx = (double(v->measureSecond.x) - v->measureFirst.x) / 65536.0;
  const double dy = (double(v->measureSecond.y) - v->measureFirst.y) / 65536.0;
  const double dz = (double(v->measureSecond.z) - v->measureFirst.z) / 65536.0;
  std::snprintf(v->measureText, sizeof v->measureText, TXT_3a_fvmeasur, std::sqrt(dx * dx + dy * dy + dz * dz));
  AddPanelLabel(y, v->measureText, &Palette[18]);
  return y + FREE_VIEW_ROW;
}

void AddFreeViewLoadingRow() {
  AddButton(nullptr, FREE_VIEW_PANEL_X0, -0.95f, FREE_VIEW_PANEL_X1, -0.95f + FREE_VIEW_ROW, nullptr, TXT_3a_loadinfo, 0,
            0, BUTTON_RIGHT_LABEL, &Palette[18], nullptr);
}

void AddFreeViewKeyList(FreeViewScreen* v) {
  // Rows are stacked upwards from 0.905, so y falls with each one and the first key in the table
  // ends up lowest. The heading comes last to stand on top: if the editor adds nothing and returns
  // 0.905, it lands at 0.59.
  float y = AddLayoutEditorKeys(v, kKeysBottom - FREE_VIEW_ROW);
  static const char* const* const kKeys[] = {&TXT_3a_kfvview_, &TXT_3a_kfvrotat, &TXT_3a_kfvmove_, &TXT_3a_kfvheigh,
                                             &TXT_3a_kfvarrow, &TXT_3a_kfvhide_, &TXT_3a_kfvexit_};
  for (const char* const* key : kKeys) {
    AddKeyListRow(y, *key, &Palette[18]);
    y -= FREE_VIEW_ROW;
  }
  AddKeyListRow(y, TXT_3a_kfvtitle, &Palette[11]);
}
