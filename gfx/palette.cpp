/*
 * Fills the fixed colour table and derives the blinking colours from it by the clock. SetupPalette
 * must run first, since SetBlinkColours copies palette entries.
 */
#include "gfx/palette.h"

Colour Palette[PALETTE_SIZE];
Colour BlinkColours[3];

void SetupPalette() {
  static const uint8_t rgb[PALETTE_SIZE][3] = {
      {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {255, 255, 0},   {0, 0, 255},
      {255, 0, 255},   {0, 255, 255},   {255, 255, 255}, {150, 150, 150}, {250, 140, 120},
      {160, 255, 160}, {255, 255, 160}, {160, 160, 255}, {255, 160, 255}, {160, 255, 255},
      {255, 160, 60},  {255, 210, 160}, {255, 200, 80},  {200, 200, 200}, {230, 110, 90},
      {100, 220, 60},  {120, 150, 220}, {30, 30, 30},    {120, 120, 120}, {200, 0, 0}};
  for (int i = 0; i < PALETTE_SIZE; ++i) SetColour(&Palette[i], rgb[i][0], rgb[i][1], rgb[i][2]);
}

void SetBlinkColours(uint32_t gameClockMs) {
  // The comparison is strict: 1500 gives 500 and is still early, 1501 gives 501 and is late.
  bool late = gameClockMs % 1000 > 500;
  BlinkColours[0] = Palette[late ? 9 : 1];
  BlinkColours[1] = Palette[late ? 20 : 2];
  BlinkColours[2] = Palette[late ? 11 : 21];
}
