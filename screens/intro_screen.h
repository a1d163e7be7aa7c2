// The intro screen, the first root screen of the frame loop. Until the
// menus are built it is a bare screen that runs until it is closed (Enter,
// Esc, Q or X), which ends the program.
#pragma once

struct Screen;

// Allocates the intro screen, centres the cursor, makes it active and
// returns it; null when it cannot be allocated.
Screen* CreateIntroScreen(Screen* parent);
