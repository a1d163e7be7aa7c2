// The in-car view angles that an outside program can hold.
#pragma once

struct GameSession;

// While a game runs and ViewMode is above 2: clears the held-angles flag,
// the look heading, pitch and roll and the three smooth moves of the game.
void ReleaseInCarViewAngles(GameSession* session);
