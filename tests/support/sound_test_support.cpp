/*
 * Runs the data generator through the shell and looks up texts in the global Messages list, whose
 * newest line is at count - 1.
 */
#include "support/sound_test_support.h"

#include <cstdlib>

bool WriteGeneratedData() {
  std::string command = std::string("\"") + DROVENTA_MKDATA + "\" . > /dev/null";
  return std::system(command.c_str()) == 0;
}

std::string NewestMessage() {
  if (Messages.count <= 0) return "";
  return Messages.visible[Messages.count - 1].text;
}

bool HasMessage(const std::string& text) {
  for (int i = 0; i < Messages.count; ++i)
    if (text == Messages.visible[i].text) return true;
  return false;
}
