// The race start: tells the race that the start lights turned green.
//
// A stand-in until the race start is built: it starts the lap timing of
// nothing yet and only counts the starts.
#pragma once
#include <cstdint>

// Times the race was told to start since the program began.
extern int32_t RaceStartCount;

// Called when the start lights turn green; the race's cars start their
// timing.
void StartCarsOnGreen();
