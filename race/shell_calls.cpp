/*
 * Forwards each shell request to one stored table of function pointers, skipping an empty entry.
 */
#include "race/shell_calls.h"

namespace {

ShellCalls Plugged;

}  // namespace

void PlugShellCalls(const ShellCalls& calls) { Plugged = calls; }

void CentreWindowCursor() {
  if (Plugged.centreCursor) Plugged.centreCursor();
}

void RestartGameControllers() {
  if (Plugged.restartControllers) Plugged.restartControllers();
}
