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
