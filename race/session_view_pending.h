// The session's choice of the viewed car and the view mode, as the race
// start and the player cars use them.
//
// A stand-in until the session keys and view selection are built: the
// viewed car and ViewMode are set directly, without camera work.
#pragma once

class Car;
struct GameSession;

// The camera follows the car (null: none).
void SetViewedCar(GameSession* session, Car* car);
// The in-car view: view mode 3, or 4 with "Driver Pos View".
void SetInCarView(GameSession* session);
// ViewMode = mode (0 to 4).
void ApplyViewMode(GameSession* session, int mode);
// Views the next car of the race after the viewed one that has a car
// (forwards 1) or the one before it (0); nothing when no slot has a car.
void CycleViewedCar(GameSession* session, int forwards);
