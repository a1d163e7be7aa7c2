// Unique ids: player ids and the clients' connection ids (UCID) are drawn
// from one space of ids 1..255, and an id given out or given back is held
// back from reuse for a while, so that a late packet naming the id of a
// player or client who left never hits a newcomer.
#pragma once
#include <cstdint>

constexpr int RECENT_UNIQUE_IDS = 64;

// The ids most recently issued or freed, newest first; 0 = empty entry.
extern uint8_t RecentUniqueIds[RECENT_UNIQUE_IDS];

// A new id: the smallest from 1 upward that no slot of the current race
// bears as its player id, no client record in use bears as its UCID and
// that is not among RecentUniqueIds ("Assigned unique id %d" with network
// debugging on); it is then pushed onto RecentUniqueIds. With at most 16
// slots, 16 records and 64 recent ids, an id of at most 97 is always found.
uint8_t AssignUniqueId();

// Gives id back: the entries move one place down (the oldest is lost) and
// id becomes entry 0, so that it returns only after 64 further ids were
// issued or freed. With show and network debugging on the line "Recycled
// UniqueId %d".
void RecycleUniqueId(uint8_t id, int show);
