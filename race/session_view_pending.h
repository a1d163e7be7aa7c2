// The session's choice of the viewed car and the in-car view, as the race
// start, the session keys and the player cars use them.
//
// A stand-in until the session keys are built. The viewed car and the view
// mode themselves are set by gfx/view_mode_apply.h.
#pragma once
#include "gfx/view_mode_apply.h"

class Car;
struct GameSession;

// The in-car view: view mode 3, or 4 with "Driver Pos View".
void SetInCarView(GameSession* session);
// Views the next car of the race after the viewed one that has a car
// (forwards 1) or the one before it (0); nothing when no slot has a car.
void CycleViewedCar(GameSession* session, int forwards);
