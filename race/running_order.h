// The running order of a race: the cars ranked by laps completed and by how
// far along the driving path they are, rebuilt every 128 steps into the
// race's raceOrder.
#pragma once

// Rebuilds raceOrder of the current race: raceOrderCount = 0 first, and
// nothing more without a world or a driving path, in a race without laps
// (practice) or in qualifying, on a path without nodes or without a known
// finish node. Otherwise every slot with a car, in slot order, ranks by
// (laps done, nodes from the finish node along the path: (follower node -
// finish node + node count) mod node count); a car goes before the first
// car already placed with a smaller rank, and after the cars of an equal
// rank.
void UpdateRacePositions();
