// The time rate of a race: the commands that halve and double TimeScale
// (the game clock's speed, app/frame_loop.h) and the message that shows it.
// Keys, the in-race menu and outside programs share them.
#pragma once

// Limits of the rate the commands give: halving stops above 0.26 (so the
// least is 0.25), doubling stops below 31.9 (so the most is 32).
constexpr float TIME_RATE_SLOW_LIMIT = 0.26f;
constexpr float TIME_RATE_FAST_LIMIT = 31.9f;

// A rate within 0.1 of 1 becomes exactly 1.0; then the message
// "Time x %.3f" with TimeScale.
void ShowTimeRate();
// Halves TimeScale when it is above 0.26, then ShowTimeRate (also when the
// rate was already at its least).
void SlowTime();
// Doubles TimeScale and shows it when it is below 31.9; otherwise nothing
// changes and nothing is shown.
void SpeedUpTime();
