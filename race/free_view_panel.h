// The free view's panels: its settings at the top right (x 0.75 to 1), the
// layout editor's rows below them, the measured distance, and the key list
// at the bottom left (x -1 to -0.7).
#pragma once
#include <cstdint>

#include "ui/button_list.h"

struct FreeViewScreen;
class Car;

constexpr float FREE_VIEW_PANEL_X0 = 0.75f, FREE_VIEW_PANEL_X1 = 1.0f;
constexpr float FREE_VIEW_ROW = 0.045f;  // screen units of one panel row

// Panel rows at y: a label; a value's label with its slider on the row
// below (labelKind one of the float label kinds, sliderKind one of the
// float sliders); a button that calls back with the id.
void AddPanelLabel(float y, const char* text, const Colour* colour);
void AddPanelSlider(Screen* owner, float y, float* value, float minimum, float maximum, const char* format,
                    int32_t labelKind, int32_t sliderKind = BUTTON_FLOAT_SLIDER, ButtonCallback changed = nullptr);
void AddPanelPress(Screen* owner, float y, const char* text, int id, ButtonCallback callback,
                   float x0 = FREE_VIEW_PANEL_X0, float x1 = FREE_VIEW_PANEL_X1);
// A label and, on the row below, the on / off toggle of the mask in *flags.
void AddPanelToggle(Screen* owner, float y, const char* label, int32_t* flags, int32_t mask);

// One row of the key list at y (x -1 to -0.7).
void AddKeyListRow(float y, const char* text, const Colour* colour);

// The settings rows from y down: the move speed of the mode, the followed
// car, the height, the view smoothing, the right button's inversion, the
// field of view and the key list's toggle. The next free row.
float AddFreeViewSettingsRows(FreeViewScreen* view, float y);
// "D : %.2f m" with the distance between the measure's two points, once
// both are set. The next free row.
float AddFreeViewMeasureRow(FreeViewScreen* view, float y);
// "Loading" at the top right while a layout is being sent.
void AddFreeViewLoadingRow();
// The key list from the bottom up: the editor's keys while placing, then
// the free view's, each group under its heading.
void AddFreeViewKeyList(FreeViewScreen* view);

// The race's car nearest the camera (smallest squared distance), or none.
Car* FindNearestCar();
// The text of the follow row: the toggle's state and the followed car's
// (or, when not following, the nearest car's) player, or "none".
void MakeFollowText(const FreeViewScreen* view, char* out, int size);
