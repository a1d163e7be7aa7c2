/*
 * Moves the top of the shared display mode stack, keeping the depth within 0..15 and never writing
 * slot 0.
 */
#include "gfx/display_mode_push.h"

#include "gfx/display_mode_stack.h"

int32_t PushDisplayMode(int32_t mode) {
  if (DisplayModeDepth < 15) DisplayModeStack[++DisplayModeDepth] = mode;
  return DisplayModeDepth;
}

int32_t PopDisplayMode() {
  if (DisplayModeDepth > 0) DisplayModeDepth--;
  return DisplayModeDepth;
}

void PushDisplayModeUnderOverlay(int32_t mode) {
  if (DisplayModeStack[DisplayModeDepth] == 1) {
    PopDisplayMode();
    PushDisplayMode(mode);
    PushDisplayMode(1);
  } else {
    PushDisplayMode(mode);
  }
}

void PopDisplayModeUnderOverlay() {
  if (DisplayModeStack[DisplayModeDepth] == 1) {
    PopDisplayMode();
    // With 2, 3, 1 above slot 0, the two pops remove 1 and 3, and the push leaves 2, 1.
    PopDisplayMode();
    PushDisplayMode(1);
  } else {
    PopDisplayMode();
  }
}
