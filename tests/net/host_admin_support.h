// Helpers of the host administration tests: the message lines shown and
// the file checks.
#pragma once
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "ui/message_list.h"

namespace host_admin_test {

// True when a visible message line reads exactly the text.
inline bool HasMessage(const char* text) {
  for (const MessageLine& m : Messages.visible)
    if (m.text[0] && std::strcmp(m.text, text) == 0) return true;
  return false;
}

// True when a visible message line contains the text.
inline bool MessageContains(const char* text) {
  for (const MessageLine& m : Messages.visible)
    if (m.text[0] && std::strstr(m.text, text)) return true;
  return false;
}

inline bool FileExistsHere(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

}  // namespace host_admin_test
