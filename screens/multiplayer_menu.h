// The multiplayer menu: the way into a game between computers.
//
// It opens the join screen, the start new game screen and the search for a
// user online, each as its child; with "Windowed Link" set a full-screen
// program turns into a window while they connect, and back once the child
// has closed. While a game runs the lobby is its child. In the dedicated
// modes only the window switch and back are offered. Leaving it waits for
// the connect threads still running, then the game's use of the socket
// layer ends.
#pragma once
#include <cstdint>

#include "ui/screen.h"

struct MultiplayerMenu {
  Screen head;
  char closingText[64];        // the title while the menu waits for connect threads
  int32_t windowedForConnect;  // 1 when this menu switched the display to a window
  int32_t closing;             // 1 once the menu is being left
};

// The action ids of the menu's buttons.
enum MultiplayerMenuActionId : int32_t {
  MPM_BACK = 0,
  MPM_START_NEW = 1,
  MPM_JOIN = 2,
  MPM_GAME_LIST = 3,
  MPM_FIND_USER = 4,
};

// Top of each row button, in the order drawn.
constexpr float MULTIPLAYER_ROW_Y[4] = {0.06f, 0.16f, 0.26f, 0.36f};

// Creates the menu under the parent and makes it active. A start word on
// the command line opens its screen at once: "host" the start new game
// screen, "join" the join screen.
Screen* CreateMultiplayerMenu(Screen* parent);

// One frame: the closing wait, the child, a game to leave or to run in the
// lobby, else the menu's rows.
Screen* UpdateMultiplayerMenu(Screen* screen);

// The buttons (ids above).
void MultiplayerMenuAction(Screen* screen, int32_t ignored, intptr_t id);

// The typed name of the user to find: empty is refused with a message box,
// else it becomes "Find User" and the join screen searches for it.
void FindUserEntered(Screen* screen, const char* text, int value);

// Before a child that connects: a full-screen display becomes a window when
// "Windowed Link" is set.
void PrepareConnectScreen(MultiplayerMenu* menu);
