// The clocks every subsystem reads: wall and game time of the frame, the
// speed of game time, the shared random seed, and the few per-frame flags
// that the frame loop and the screens share (nothing drawn, menu pace, the
// level of detail, the quit request).
//
// The frame loop of the shell advances them once a frame; every floor reads
// them, so they live here, below everything that reads them.
#pragma once
#include <atomic>
#include <cstdint>

// The shared random generator of everything beside the simulation (the
// sounds, the radio, the menus, the replay keys), a 16-bit value. Every
// user takes the step seed = (seed x 5 + 1) mod 65536 in place and reads
// the result; the loop takes one step per frame. What decides a race draws
// from base/sim_random.h instead.
extern int32_t RandomSeed;

// Tick count (ms) at which this frame started, plus the pacing sleep.
extern int32_t FrameTick;
// Real milliseconds from the previous frame's FrameTick to this one's.
extern int32_t ElapsedMs;
// Speed of game time (1.0 at start); the running race changes it.
extern float TimeScale;
// Game milliseconds of this frame: ElapsedMs x TimeScale, truncated.
extern int32_t FrameMs;
// Game milliseconds since start-up, the sum of all FrameMs.
extern std::atomic<int32_t> GameClockMs;
// While set (by InSim), FrameMs is 0.
extern int32_t TimeStopped;
// Minimum frame time (ms) while no race is shown; 25 by default.
extern int32_t MenuFrameMs;
// 1 while the running race has no car to view (the menu pace applies).
extern int32_t SessionNoViewedCar;
// 1 when nothing is drawn this frame; screens test it before drawing.
extern int32_t NoRender;
// Level-of-detail factor of this frame.
extern float LodScale;
// Once set, the loop ends after the current frame. Nothing clears it.
extern int32_t QuitRequested;
// A test harness's fixed frame time (ms): above 0, every frame counts as
// that long and the loop does not sleep, so a run is the same frame by
// frame however loaded the machine is. StartClocks takes it from the
// environment variable DROVENTA_FIXED_FRAME_MS (1 .. 1000; else 0).
extern int32_t FixedFrameMs;

// Sets QuitRequested.
void RequestQuit();
