// The intro screen, the first root screen of the frame loop. It loads the
// track last raced, shows the program's title and a Quit button, and hands
// over to the main menu: after the
// title's time (17 s of game clock once the track has loaded), or at once
// when Esc, Space or Enter is pressed and the track is not loading. Quit,
// Q and X end the program instead.
#pragma once

struct Screen;

// Allocates the intro screen, starts loading the selected track (the last
// raced one, "Map Name", when none is selected), centres the cursor, makes
// it active and returns it; null when it cannot be allocated.
Screen* CreateIntroScreen(Screen* parent);
