// The car sounds of the race view, updated at the end of each drawn frame.
#pragma once

struct GameSession;

// With the sound playing (GetPlayPosition not -1): the cars of all slots,
// with inCar the viewed car first, the others by increasing squared
// distance from the listener (the current camera); each gets
// Car::UpdateSound, the fifth and later ones as distant cars (the nearest
// four get full sound).
void UpdateCarSounds(GameSession* session, int inCar);
