// The floating-point unit's state for reproducible simulation.
//
// x86-64 does its float arithmetic in SSE, whose control register is set
// here: round to nearest, all exceptions masked, no flush of denormals to
// zero. Both calls set that same state, so every machine steps its
// simulation with the same arithmetic from every reset point.
#pragma once
#include <cstdint>

// The reset the program performs at its fixed reset points.
void FpuReset();

// The control word set once at start-up (0xA001F: 24-bit precision, round
// to nearest, all exceptions masked). Precision has no meaning for SSE;
// rounding and masks are applied as the reset does.
void FpuSetControlWord(uint32_t controlWord);
