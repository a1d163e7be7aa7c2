// The program entry: start-up, the frame loop, shutdown.
#pragma once

#include "platform/win_types.h"

// Starts the program with its command-line text (Windows-1252; null or
// empty for none) and the window's show command, runs the frame loop from
// the intro screen until a quit is requested, then shuts down in order.
// After a fatal start-up failure it returns 1 at once, without shutdown,
// so the shell that started the program sees the failure; after a normal
// end it returns 0.
//
// For test harnesses: with DROVENTA_QUIT_AFTER_FRAMES=N in the environment
// the quit is requested after N frames.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand);
