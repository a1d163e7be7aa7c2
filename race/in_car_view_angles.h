// The in-car view angles that an outside program can hold and move: while
// held, the cockpit camera looks along the three smooth moves instead of
// the driver's own look.
#pragma once

struct GameSession;

// While a game runs and ViewMode is above 2: clears the held-angles flag,
// the look heading, pitch and roll and the three smooth moves of the game.
void ReleaseInCarViewAngles(GameSession* session);

// In the in-car views: takes the angles over from where the view looks now
// (the held angles, or the driver's look heading with level pitch and
// roll), at rest, and holds them.
void HoldInCarViewAngles(GameSession* session);

// In the in-car views: holds the angles and starts their moves towards
// heading (held within -pi..pi), pitch and roll (each within -pi/2..pi/2),
// reached after seconds (at once for 0 or less).
void MoveInCarViewAngles(GameSession* session, float heading, float pitch, float roll, float seconds);

// The angles the in-car view looks along (radians): the held ones while an
// outside program holds them, else the driver's look heading and level
// pitch and roll; three zeros outside the in-car views or without a game.
void GetInCarViewAngles(const GameSession* session, float angles[3]);
