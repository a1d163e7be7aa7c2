/*
 * Converts a display mode setting between named fields and four numbers ordered format, refresh,
 * width, height.
 */
#include "gfx/engine/display_mode_setting.h"

int32_t QuickModeIndex[4] = {-1, -1, -1, -1};

ScreenModeSetting ModeSettingFromQuad(const int32_t quad[4]) {
  return ScreenModeSetting{quad[0], quad[1], quad[2], quad[3]};
}

void ModeSettingToQuad(const ScreenModeSetting& mode, int32_t quad[4]) {
  quad[0] = mode.format;
  quad[1] = mode.refresh;
  quad[2] = mode.width;
  quad[3] = mode.height;
}
