// How this run of the program goes: its mode (an ordinary game or one of
// the dedicated hosts), what the command line asked the menus to do, and
// the facts start-up finds before anything else (the desktop's size, a copy
// already running).
//
// Start-up and the command line set them; every floor reads them, so they
// live here.
#pragma once
#include <cstdint>

// How the program runs: set by "dedicated" (and back to MODE_NORMAL by "host").
enum ProgramModeValue : int32_t {
  MODE_NORMAL = 0,     // an ordinary game
  MODE_DEDICATED = 1,  // a dedicated host with graphics
  MODE_NOGFX = 2,      // a dedicated host with only a text console window
  MODE_INVISIBLE = 3,  // a dedicated host with no window at all
};
extern int32_t ProgramMode;  // MODE_NORMAL at start

// What the command line asked the menus to do; set back to CL_NONE by the
// screens that act on it.
enum CommandLineStateValue : int32_t {
  CL_ERROR = 0,  // the line was refused; CommandLineMessage says why
  CL_NONE = 1,   // no start parameter
  CL_HOST = 2,   // open the start-game screen
  CL_JOIN = 3,   // open the join screen
  CL_KILL = 4,
};
extern int32_t CommandLineState;  // CL_NONE at start

// The desktop's size in pixels, read once at the very start.
extern int32_t DesktopWidth, DesktopHeight;

// 1 when another copy of the program was running at start.
extern int32_t AnotherInstanceFound;
