/*
 * Gives the shared clocks and frame flags their start values; RequestQuit merely raises a flag
 * that the frame loop reads.
 */
#include "base/game_clock.h"

int32_t RandomSeed = 0;
int32_t FrameTick = 0;
int32_t ElapsedMs = 0;
float TimeScale = 1.0f;
int32_t FrameMs = 0;
std::atomic<int32_t> GameClockMs{0};
int32_t TimeStopped = 0;
int32_t MenuFrameMs = 25;
int32_t SessionNoViewedCar = 0;
int32_t NoRender = 0;
float LodScale = 1.0f;
int32_t QuitRequested = 0;
int32_t FixedFrameMs = 0;

void RequestQuit() { QuitRequested = 1; }
