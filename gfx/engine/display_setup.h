// The game side of the display: starts and stops the device with the screen
// size and window mode of the settings, switches between full-screen modes
// and windowed mode at run time, follows the window's size, and wraps the
// begin, end and present of each frame.
#pragma once
#include <cstdint>
#include "gfx/engine/adapters.h"

// Index of the chosen full-screen mode in the current device's mode table;
// -1 is passed for windowed mode.
extern int DisplayModeIndex;

// The size the program draws at, pixels (0 x 0 without graphics).
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
// Set while the device is being created, changed or shut down; window size
// messages are ignored meanwhile.
extern int DisplayChangeBusy;

// What a change of the display asks of the floors above, which plug it in:
// the shell fits its window to the new mode ("Start Windowed" and the
// screen size) and clips or frees the cursor as the settings ask; the world
// loads its textures again once the back buffer changed. Each is skipped
// until plugged in.
extern void (*StyleDisplayWindow)();
extern void (*ClipCursorForDisplay)();
extern void (*ReloadAfterBackBufferChange)();

// ScreenHeight == ScreenWidth / 4 (three 4:3 screens side by side).
bool IsWideScreen();
// Creates the device and the special textures: 1, or 0 with a log line
// ("Could not initialise ZOVE" or "Could not set up textures").
int StartGraphics();
void StopGraphics();
// The mode record DisplayModeIndex of the current device (clamped to the
// table); null when there is no mode.
DisplayModeRecord* GetDisplayModeRecord();
// Full-screen mode change (only the settings while busy or before the
// device exists); 1.
int SelectDisplayMode(int index);
// Change to windowed mode (the window capped to the desktop less 128 x 96); 1.
int SelectWindowedMode();
// Handler of WM_SIZE and WM_EXITSIZEMOVE; 0.
int OnWindowSized();
// 1 when the frame must be skipped (device lost), 0 when the scene has begun.
int BeginGraphicsFrame();
void EndGraphicsFrame();
int PresentGraphicsFrame();
// The back buffer's pixels and pitch in bytes: 1 when locked, 0 on failure.
int LockScreenPixels(void** pixels, int* pitch);
int UnlockScreenPixels();
