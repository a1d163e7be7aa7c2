/*
 * Turns the device's mode list into plain views and picks from them by index. The indices refer to
 * that list's order, so they hold only while the list stays the same.
 */
#include "app/startup_display_mode.h"

#include "gfx/engine/adapters.h"

namespace {

// The setting's refresh is an upper limit: for 85 Hz, modes of 60 and 85 match and 100 does not. A
// refresh of 0 passes any limit of 0 or more.
bool Matches(const AdapterModeView& m, const ScreenModeSetting& s) {
  return !m.unusable && m.format == s.format && m.refresh <= s.refresh && m.width == s.width && m.height == s.height;
}

}  // namespace

int ChooseDisplayMode(const AdapterModeView* modes, int count, ScreenModeSetting* screenInfo,
                      const ScreenModeSetting quick[4], int32_t quickIndex[4]) {
  int selected = -1;
  for (int q = 0; q < 4; ++q) quickIndex[q] = -1;
  for (int i = 0; i < count; ++i) {
    // Later matches overwrite earlier ones, so a list rising by refresh gives the highest rate
    // allowed.
    if (Matches(modes[i], *screenInfo)) selected = i;
    for (int q = 0; q < 4; ++q)
      if (Matches(modes[i], quick[q])) quickIndex[q] = i;
  }
  if (selected < 0 && count > 0) {
    selected = 0;
    for (int i = 0; i < count; ++i) {
      const AdapterModeView& m = modes[i];
      if (!m.unusable && m.width == 1024 && m.height == 768 && m.format != 0 && m.refresh <= 100) selected = i;
    }
    const AdapterModeView& chosen = modes[selected];
    *screenInfo = ScreenModeSetting{chosen.format, chosen.refresh, chosen.width, chosen.height};
  }
  return selected;
}

int GetAdapterModes(AdapterModeView* out, int max) {
  const DeviceRecord* device = CurrentDeviceRecord();
  if (device == nullptr) return 0;
  int n = 0;
  for (const DisplayModeRecord& m : device->modes) {
    if (n >= max) break;
    out[n++] = AdapterModeView{m.width, m.height, m.is16Bit ? 0 : 1, m.refresh, 0};
  }
  return n;
}
