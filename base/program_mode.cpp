/*
 * Defines the run-wide settings with the values they hold until something sets them.
 */
#include "base/program_mode.h"

int32_t ProgramMode = MODE_NORMAL;
int32_t CommandLineState = CL_NONE;
int32_t DesktopWidth = 0, DesktopHeight = 0;
int32_t AnotherInstanceFound = 0;
