// Entering the race: whether the start is free, the local player's join,
// and the start order the host sends when a race starts or restarts.
#pragma once
#include <cstdint>

constexpr int START_ORDER_SIZE = 16;     // [15, n, 0, 0] and room for 12 ids
constexpr int START_ORDER_SIZE_16 = 20;  // room for 16 ids, when the race holds 16 players

// With a layout start position: true when a car of the race stands less
// than 6 m (horizontally) from it.
bool IsStartBlocked();

// The local player asks to join the race (any automatic join is dropped).
// Refused with "Could not join : Start is blocked", "No car selected" when
// no car is chosen, or "Can't join - a player is connecting". Otherwise
// the single-player recording stops and the join request goes out; 1.
int JoinRace();

// Host, when a race starts or restarts with at least two players: the
// grid order as packet 15 into the frame bundle, sent at once. The order
// follows the qualifying results when the grid is to follow them and
// qualifying is enabled; otherwise the "Race Start" setting: 0 keeps the
// order (nothing sent), 1 by results, 2 by results reversed, 3 random.
// By results: the players of each result in result order, then the others
// in slot order; nothing is sent while there are no results.
void SendStartOrder();
