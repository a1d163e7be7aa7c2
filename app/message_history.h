// Whether the message history is drawn above the visible message lines
// (toggled by the H key of a screen; the race screens set and clear it).
#pragma once
#include <cstdint>

extern int32_t ShowHistory;
