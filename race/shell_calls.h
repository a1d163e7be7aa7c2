// What the race and the screens ask of the shell: the main window's cursor
// and the game controllers, which the shell brings up at start-up. The
// shell plugs its functions in (PlugShellCalls); with nothing plugged in,
// each call does nothing.
#pragma once

struct ShellCalls {
  void (*centreCursor)() = nullptr;        // the cursor at the window's centre, the mouse record at half the screen
  void (*restartControllers)() = nullptr;  // the game controllers stopped and started again
};

void PlugShellCalls(const ShellCalls& calls);

// The race's calls into the shell: each runs the plugged-in function.
void CentreWindowCursor();
void RestartGameControllers();
