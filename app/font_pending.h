// Calls the font, buttons and message list make into neighbours that are
// being built at the same time: the race time format and the InSim link.
// Minimal stand-ins until then.
#pragma once
#include <cstdint>


// The race time of a kind 31 label: the prefix, a blank when space is set,
// then minutes, two-digit seconds and two-digit hundredths ("1:05.09"); a
// negative time prints as 0:00.00. At most size - 1 characters.
void FormatRaceTime(char* buffer, const char* prefix, int space, int hundredths, int size = 128);


// The option flags the InSim program asked for; bit 4 (16): separate
// player messages.
extern int32_t InSimOptionFlags;

// The user name of the player at that index of the connection table
// (empty in the stand-in).
const char* ClientUserName(int index);
