// Opening a saved multiplayer replay for playback, as the main menu asks
// for it.
//
// There is no multiplayer replay file yet: every multiplayer replay is
// refused with a message box on the asking screen, so the menu drops the
// request and stays idle.
#pragma once

struct Screen;

// Opens "data\mpr\<name>.mpr" for playback. Returns 1 when open; 0 after
// opening a message on the screen.
int OpenMpr(Screen* screen, const char* name);
// Reads the opened replay's start block into the race; 1 when done, 0 after
// opening a message on the screen.
int ReadMprStart(Screen* screen);
// The start value that the multiplayer replay's header gave (1 when it
// was recorded from the middle of a race).
int MprStartValue();
