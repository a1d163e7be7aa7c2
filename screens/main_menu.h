// The main menu's services to the typed commands.
//
// A stand-in until the main menu is built: MainMenuScreen is set by
// whoever creates the menu (only tests, for now), and the requests are kept
// for the menu to act on.
#pragma once
#include <cstdint>

struct Screen;

// The main menu while it exists, else null.
extern Screen* MainMenuScreen;

// True when the main menu exists, has no child screen and no race or
// replay runs.
bool IsMainMenuOnTop();

// Opens the single-player race setup as the main menu's child (this
// stand-in counts the requests in RaceSetupRequests).
void OpenRaceSetupFromMenu();
extern int32_t RaceSetupRequests;

// Asks the main menu to start the replay of that name (kind 0
// single-player, 1 multiplayer) in its next update. A name of 128
// characters or more is not accepted (returns 0); else returns 1.
int QueueMenuReplay(const char* name, int kind);
// The queued request: its name ("" for none) and kind.
extern char QueuedReplayName[128];
extern int32_t QueuedReplayKind;
