// The way out of the program: the credits screen, then the closing screen.
//
// When the main menu closes, the credits take the root place; any key or
// click closes them and the closing screen follows (four of the menu
// pictures over the title band and an information line); any key or click
// on that ends the program. With the "Intro and exit screen" option set to
// skip (the value-4 bit of "Editor Options") the program ends right after
// the credits.
#pragma once
#include <cstdint>

#include "ui/screen.h"

class Material;

struct ClosingScreen {
  Screen head;
  Material* pictures[4];  // null where a picture failed to load
  int32_t indexes[4];     // the menu pictures chosen, all different
};

// Create the screen with the parent, make it active and return it.
Screen* CreateCreditsScreen(Screen* parent);
Screen* CreateClosingScreen(Screen* parent);

// The input callback of both: any key, or a mouse event with a button
// pressed, closes the screen.
void CloseOnKeyOrClick(Screen* screen, int32_t type, void* data);
