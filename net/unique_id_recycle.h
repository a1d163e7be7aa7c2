// Unique ids given back: player ids of players who left and connection
// ids of clients who went, newest first.
#pragma once
#include <cstdint>

constexpr int RECENT_UNIQUE_IDS = 64;

// The ids most recently issued or freed, newest first; 0 = empty entry.
extern uint8_t RecentUniqueIds[RECENT_UNIQUE_IDS];

// Gives id back: the entries move one place down (the oldest is lost) and
// id becomes entry 0. show asks for the network debug line, which this
// build does not print.
void RecycleUniqueId(uint8_t id, int show);
