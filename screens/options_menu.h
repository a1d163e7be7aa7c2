// The options menu: a column of page buttons at the left and one option
// page beside it, the page being the menu's child. Every setting of
// "cfg.txt" that the player may change is reached through it. It opens
// from the main menu, the race setup screen, the in-race menu, the race's
// keys and the layout editor; the pages themselves are declared in
// screens/option_pages.h.
//
// Pages by number, in the order of their buttons from the top: 1 Audio,
// 10 Screen, 2 Graphics, 3 View, 9 Display, 4 Player, 5 Controls, 8 Help,
// 6 Game, 7 Misc. While a replay plays the Player, Controls and Help pages
// are not offered.
#pragma once
#include <cstdint>

#include "ui/screen.h"

struct OptionsMenu {
  Screen head;         // update UpdateOptionsMenu, input HandleDefaultKeys
  int32_t nested;      // given at creation, handed to the controls page
  int32_t pageToOpen;  // the page the next update opens; 0 closes the menu
  int32_t pageMissing; // 1 while the chosen page could not be created: the
                       // menu stays open without a page until another is chosen
};

// The page shown last, opened again next time: the "Options" setting of
// "cfg.txt" (1 to 10).
extern int32_t& LastOptionsPage;

// The page open now (1 to 10), 0 while the options menu is closed.
extern int32_t OpenOptionsPage;

// Page numbers.
constexpr int OPTIONS_AUDIO = 1;
constexpr int OPTIONS_GRAPHICS = 2;
constexpr int OPTIONS_VIEW = 3;
constexpr int OPTIONS_PLAYER = 4;
constexpr int OPTIONS_CONTROLS = 5;
constexpr int OPTIONS_GAME = 6;
constexpr int OPTIONS_MISC = 7;
constexpr int OPTIONS_HELP = 8;
constexpr int OPTIONS_DISPLAY = 9;
constexpr int OPTIONS_SCREEN = 10;

// Creates the menu on LastOptionsPage (while a replay plays, the Player,
// Controls and Help pages give way to the Audio page, which is stored as
// the last page), sets OpenOptionsPage, makes the menu active and returns
// it; the page itself opens at the first update. The caller makes the menu
// its child. Null when it cannot be allocated.
Screen* CreateOptionsMenu(Screen* parent, int nested);

// The update callback: runs the open page, opens the page to open when
// none is open, frees the menu once it is closed (OpenOptionsPage 0) and,
// while drawing and the page has no dialog of its own, adds the page
// buttons (the one of LastOptionsPage light yellow, the others light blue)
// and the OK button.
Screen* UpdateOptionsMenu(Screen* screen);

// The page buttons and OK (page 0): nothing for the page shown now;
// otherwise the open page is closed (it saves the settings) and the next
// update opens the page, or with page 0 closes the menu.
void SelectOptionsPage(Screen* screen, int32_t ignored, intptr_t page);

// Opens pageToOpen as the menu's child and stores it in LastOptionsPage and
// OpenOptionsPage; page 0 closes the menu. pageToOpen is 0 afterwards.
void OpenOptionPage(Screen* screen);
