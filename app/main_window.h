// The main window: its creation, style, cursor and display-mode changes.
// The window handle is in base/main_window_handle.h, the key-state array
// in ui/key_state.h.
#pragma once
#include <cstdint>

#include "base/main_window_handle.h"
#include "platform/win_types.h"
#include "ui/key_state.h"

// Creates the window titled "Droventa" at (64, 32): 200 x 352 pixels as the
// host console (console set: a plain window without OpenGL), else an
// OpenGL window whose size the graphics start sets. Without the console
// flag and with "Start Windowed" set, applies the window style. Shows the
// window with the show command (0 hides it) and clears KeyState 0 to 255.
// Returns 1, or 0 when the window cannot be created.
int CreateMainWindow(HINSTANCE instance, int showCommand, int console);

// Windowed ("Start Windowed" set): a framed window keeping its position;
// full screen: no frame, moved to the screen's origin. In both the client
// area becomes ScreenWidth x ScreenHeight and the window is shown.
void ApplyWindowStyle();

// Puts the cursor at the centre of the window and the mouse record's x and
// y at half the screen size.
void CentreCursor();

// Switches to quick display mode index (a mode-list index, -1 = none) when
// the window is windowed or the index differs from the present mode.
void SelectQuickMode(int modeIndex);
