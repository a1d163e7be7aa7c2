// The game lists of the master server, reduced to the shutdown's call
// until the master-server client is built.
#pragma once

// Frees both game-list arrays and zeroes their counts.
void FreeHostLists();
