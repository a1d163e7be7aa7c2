// Switches of the message list that screens toggle.
#pragma once
#include <cstdint>

// Whether the message history is drawn above the visible message lines
// (toggled by the H key of a screen; the race screens set and clear it).
extern int32_t ShowHistory;

// When set, chat lines of players are not added at all (toggled from the
// race screens).
extern int32_t HideChat;
