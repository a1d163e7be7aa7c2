// droventa: the program entry.
#include "app/debug_log.h"

int main(int, char**) {
  DeleteDebugLog();
  WriteDebugLog("read config");
  return 0;
}
