// Numbers that test harnesses hand the program through the environment
// (DROVENTA_QUIT_AFTER_FRAMES, DROVENTA_FIXED_FRAME_MS).
#pragma once

// The whole decimal number in the environment variable `name` when it lies
// in lowest..highest; 0 when the variable is unset, empty, not a number or
// outside the range.
long HarnessNumber(const char* name, long lowest, long highest);
