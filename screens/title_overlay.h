// The title band: the upper third of the title picture across the top of
// the screen (or the middle, on the intro), with the program's title line
// and one line above it by mode. The intro, the main menu, the credits and
// the closing screen draw it.
#pragma once
#include <cstdint>

// Modes of DrawTitleOverlay.
constexpr int TITLE_INTRO = 0;        // band in the middle, web-address line and title line
constexpr int TITLE_CLOSING = 2;      // band at the top, the statistics notice and title line
constexpr int TITLE_BAND_ONLY = 3;    // band at the top, no lines
constexpr int TITLE_MAIN_MENU = 4;    // band at the top, the title line shifted right by 0.1

// Draws the band in the colour (0xAARRGGBB) and the lines of the mode.
// The band's half-height follows the screen's shape; at the top its upper
// edge is at y = -0.95 and its lower edge never below y = 0.
void DrawTitleOverlay(uint32_t colour, int mode);

// The band's lower edge for the mode at the current screen size (screen
// units): what is drawn under the band starts below it.
float TitleBandBottom(int mode);
