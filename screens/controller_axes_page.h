// The "Axes / FF" tab of the controls screen (wheel / joystick control):
// which controller axis drives each analogue function and whether it is
// inverted, a live bar of every controller axis, and the force feedback and
// calibration switches.
//
// A function is chosen first (the screen's axisChoice), then the axis for
// it from the list of available axes; Esc and Delete during the choice are
// handled by the controls screen's input.
#pragma once
#include <cstdint>

struct Screen;
struct ControlsScreen;

// Screen units of the available-axes list.
constexpr float AXES_LIST_ROW = 0.06f;

// The top of the available-axes list for axisCount controller axes: three
// rows (the title and the two mouse axes) plus one per axis end at y = 0.8,
// but the list starts no lower than y = -0.02.
float AxesListTop(int axisCount);

// Builds the tab into the button list; called by the controls screen's
// update while its page is 2.
void DrawAxesPage(ControlsScreen* screen);

// Click callbacks, called as (screen, ignored, value).
// Waits for an axis for the function; plays the "SysMessage" sound.
void ChooseAxisFunction(Screen* screen, int32_t ignored, intptr_t function);
// Binds the axis value (a controller axis index, -3 mouse X, -2 mouse Y) to
// the waiting function; any other function on that axis loses it; the
// choice ends. Nothing happens while no choice waits.
void AssignAxis(Screen* screen, int32_t ignored, intptr_t axis);
// Makes the axis's range symmetric about where it rests now, keeping the
// smaller of the two half-ranges.
void CentreAxisRange(Screen* screen, int32_t ignored, intptr_t axis);
// Flips the function's invert flag.
void ToggleAxisInvert(Screen* screen, int32_t ignored, intptr_t function);
// Leaves calibrated mode and resets every axis range, so that moving the
// controls records the ranges anew.
void Recalibrate(Screen* screen, int32_t ignored = 0, intptr_t unused = 0);
