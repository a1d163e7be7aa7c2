// The intro screen, the first root screen of the frame loop. Until the
// menus are built it shows the program's title and a Quit button, and runs
// until it is closed (the Quit button, Enter, Esc, Q or X), which ends the
// program.
#pragma once

struct Screen;

// Allocates the intro screen, centres the cursor, makes it active and
// returns it; null when it cannot be allocated.
Screen* CreateIntroScreen(Screen* parent);
