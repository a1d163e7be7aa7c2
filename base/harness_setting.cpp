/*
 * Reads a bounded decimal setting from the environment, with 0 standing for no usable value.
 */
#include "base/harness_setting.h"

#include <cstdlib>

long HarnessNumber(const char* name, long lowest, long highest) {
  const char* text = std::getenv(name);
  if (!text || !*text) return 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return *end || n < lowest || n > highest ? 0 : n;
}
