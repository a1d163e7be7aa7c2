// The main menu: the root screen once the intro has finished.
//
// It offers single-player racing, multiplayer, hot lapping, the options
// and the lists of saved replays, and asks before the program ends. What
// it opens runs as its child, so closing that brings the menu back. As the
// root it also advances the music radio every frame, plays a replay picked
// from a list (or queued by a typed command) behind itself, and carries out
// a host's re-initialisation with a three-second notice. When it closes,
// the world is freed and the credits follow (without graphics the program
// ends instead).
#pragma once
#include <cstdint>

#include "ui/screen.h"

class Material;

struct MainMenu {
  Screen head;
  Material* picture;       // the background picture, or null
  int32_t replayRunning;   // 1 while a replay this menu started runs
  int32_t replayState;     // 0 idle, 1 queued (opened next update), 2 open, its track loading
  int32_t replayKind;      // 0 single-player, 1 multiplayer
  uint32_t restartAt;      // GameClockMs at which a host re-initialisation is due
  char replayName[128];    // the queued replay, no folder or extension
  char progressText[64];   // the loading track's progress text while replayState is 2
};

// The main menu while it exists, else null.
extern MainMenu* CurrentMainMenu;

// The action ids of the rows and the exit question.
enum MainMenuActionId : int32_t {
  MENU_EXIT_QUESTION = 0,
  MENU_SINGLE_PLAYER = 1,
  MENU_MULTIPLAYER = 2,
  MENU_OPTIONS = 3,
  MENU_SP_REPLAYS = 4,
  MENU_MP_REPLAYS = 5,
  MENU_HOT_LAPPING = 6,
  MENU_EXIT = 7,
};

// Creates the main menu with the parent: clears "Run Welcome", names an
// unnamed player "Unnamed" and an empty country "Unknown", allows every car
// and clears the host flags, makes the menu active (and opens the
// multiplayer menu at once for a start word on the command line) and picks
// a background picture. Returns the menu's screen.
Screen* CreateMainMenu(Screen* parent);

// The update callback: the child's frame, the host re-initialisation, the
// queued replay, the rows or the loading text, the radio, the replay
// session. Returns the menu, or what follows it once it has closed.
Screen* UpdateMainMenu(Screen* screen);

// The input callback: a running replay takes everything; else Esc, Q and
// X ask "Exit program?", "/" and "T" open the chat entry, mouse presses go
// to the buttons.
void MainMenuInput(Screen* screen, int32_t type, void* data);

// The click callback of the rows and of the exit question (id as above).
// Every call first sets MaxRacePlayers to 12.
void MainMenuAction(Screen* screen, int32_t ignored, intptr_t id);

// File picker callbacks: queue the picked replay of that kind.
void OnSprReplayPicked(Screen* screen, const char* name, int index);
void OnMprReplayPicked(Screen* screen, const char* name, int index);

// True when the main menu exists, has no child and no session runs.
bool IsMainMenuOnTop();

// When the menu is on top and nothing is queued, queues the replay (kind 0
// single-player, 1 multiplayer) for its next update and returns 1. A name
// of 128 characters or more, or a busy menu, is refused (0).
int QueueMenuReplay(const char* name, int kind);

// When the menu is on top, opens the race setup screen as its child.
void OpenRaceSetupFromMenu();

// After a display device reset: picks the background picture again.
void ReloadMainMenuPicture();

// Takes the next of the 14 menu pictures by the shared RandomSeed (none
// without graphics).
void PickMenuPicture(MainMenu* menu);

// Reads the opened replay's start and starts its session behind the menu.
void StartMenuReplay(MainMenu* menu);
