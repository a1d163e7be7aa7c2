// Opening a saved replay for playback, as the main menu asks for it.
//
// A stand-in until the replay files are built: every replay is refused
// with a message box on the asking screen, so the menu drops the request
// and stays idle.
#pragma once

struct Screen;

// Opens "data\spr\<name>.spr" for playback (newRace 1 starts a new race
// from it). Returns 1 when open; 0 after opening a message on the screen.
int OpenSpr(Screen* screen, const char* name, int newRace);
// Opens "data\mpr\<name>.mpr" for playback; as OpenSpr.
int OpenMpr(Screen* screen, const char* name);
// Read the opened replay's start block into the race; 1 when done, 0 after
// opening a message on the screen.
int ReadSprStart(Screen* screen);
int ReadMprStart(Screen* screen);
// The start value that the multiplayer replay's header gave (1 when it
// was recorded from the middle of a race).
int MprStartValue();
