// Least form of a neighbour the free camera reads: whether the game is
// paused.
#pragma once

// Non-zero while the game is paused.
extern int GamePaused;
