// The fixed interface palette and its blinking colours.
//
// Interface code passes the address of an entry wherever a colour is
// expected, so a line drawn in a blinking colour blinks.
#pragma once
#include "gfx/colour.h"

constexpr int PALETTE_SIZE = 25;

// 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white (the
// text colour codes), 8 grey, 9 light red (errors), 10 light green, 11 light
// yellow, 12 light blue, 13 light magenta, 14 light cyan, 15 orange, 16 pale
// orange, 17 amber, 18 light grey (system messages), 19 dull red, 20 mid
// green, 21 mid blue, 22 near black, 23 dark grey, 24 dark red.
extern Colour Palette[PALETTE_SIZE];

// Three colours that alternate every 500 ms of game clock.
extern Colour BlinkColours[3];

// Fills the palette (flags 0). Called once at start-up.
void SetupPalette();

// Sets the blinking colours for the present game clock (milliseconds): above
// 500 in the second, entries 9, 20, 11; otherwise entries 1, 2, 21.
void SetBlinkColours(uint32_t gameClockMs);
