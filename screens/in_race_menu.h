// The in-race menu: Esc during a race or a replay opens a small menu of
// rows over the running race (options, pits, spectate, replay, start and
// vote actions, leaving the game). It is a child of the screen that owns
// the session; the race runs on under it. A row closes the menu and its
// action is carried out in the menu's next update; "Resume" (the back
// button) and the default keys close it without action.
#pragma once
#include <cstdint>

#include "race/race_menus.h"  // InRaceMenuMode
#include "ui/screen.h"

// The row ids.
enum InRaceMenuRow : int32_t {
  IR_RESUME = 0,
  IR_OPTIONS = 1,
  IR_PITS = 2,        // "Pits", or "Garage" without a local player
  IR_REPLAY = 3,
  IR_START = 4,       // "Restart", "Start race", "Vote to start race" or "Test drive"
  IR_END = 5,         // "End race" or "Vote to end race"
  IR_LEAVE = 6,
  IR_SPECTATE = 7,
  IR_JOIN = 8,
  IR_LAP_DATA = 9,
  IR_QUALIFY = 10,    // "Qualify" or "Vote to qualify"
};

struct InRaceMenu {
  Screen head;
  int32_t chosen;  // the row chosen, 0 for none
  int32_t mode;    // InRaceMenuMode

  // The update callback: while alive, the rows of the mode (the menu turns
  // into the options menu when the race has ended under it); once closed,
  // the chosen row's action, then the screen that follows (or null).
  static Screen* Update(Screen* screen);
  // The callback of every row and of the back button: remembers the row
  // and closes the menu.
  static void OnButton(Screen* screen, int32_t button, intptr_t id);
};

// Opens the menu over the owner in the mode and makes it active; the
// caller makes it the owner's child. Null when it cannot be allocated.
Screen* CreateInRaceMenu(Screen* owner, int mode);
