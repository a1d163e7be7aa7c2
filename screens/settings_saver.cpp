/*
 * Forwards save requests to one replaceable callback; the last plugged wins.
 */
#include "screens/settings_saver.h"

namespace {

void (*Saver)() = nullptr;

}  // namespace

void PlugSettingsSaver(void (*save)()) { Saver = save; }

void SavePlayerSettings() {
  if (Saver) Saver();
}
