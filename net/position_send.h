// The sending of this computer's cars' position records: once a frame in
// a multiplayer race, up to three cars of this connection whose interval
// has passed, in slot order, in one datagram.
#pragma once
#include <cstdint>

class Car;

// The least spacing of one car's records, in steps: 100 / the game's
// packets per second (held to 1-6).
int32_t PositionSpacing();

// A car's interval: the least spacing, or budget / 256 steps when longer.
int32_t PositionInterval(int32_t budget);

// What the budget of a car comes to after the given steps with its present
// controls, against the last record sent: each step the change of steer
// (/ 8), throttle and brake (high bytes, x 2) is added to the accumulator,
// which is taken from the budget; once the budget is used up both are 0.
void LowerPositionBudget(const Car& car, int32_t steps, int32_t* budget, int32_t* accumulator);

// Builds and sends the records that are due (nothing outside GAME_RACE,
// before race clock 100, during a multiplayer replay's playback or while a
// vote's outcome is less than 200 frames away). A guest sends to the host
// by UDP, a host to every joined guest (by TCP to those that asked for
// their positions so). Answers the records sent.
int SendPositions();

// Forgets the sending state of every car (a new game).
void ResetPositionSending();
