/*
 * Holds the shared display mode stack and resets it to menus.
 */
#include "gfx/display_mode_stack.h"

int32_t DisplayModeStack[16];
int32_t DisplayModeDepth = 0;

void ClearDisplayModeStack() {
  DisplayModeStack[0] = 0;
  DisplayModeDepth = 0;
}
