// Whether race event packets go to the InSim program.
#pragma once
#include <cstdint>

// 1 while the InSim program is connected (state 2) and asked for race
// tracking; set by the InSim code.
extern int32_t InSimRaceTracking;

// True while race event packets are sent to the InSim program.
bool IsInSimTracking();
