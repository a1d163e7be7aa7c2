// The frame loop and the clocks every subsystem reads.
//
// After start-up the program runs one loop on its main thread until it is
// told to quit. Each pass is one frame: advance the shared random seed,
// pace the frame with a sleep, turn the elapsed wall time into game time,
// run the root screen, draw the interface overlay, present, mix sound and
// empty the window message queue without waiting.
#pragma once
#include <cstdint>

struct Screen;

// The one random generator of the program, a 16-bit value. Every user takes
// the step seed = (seed x 5 + 1) mod 65536 in place and reads the result;
// the loop takes one step per frame.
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
extern int32_t GameClockMs;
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
// Optional callback run after the interface overlay, with its argument.
extern void (*FrameHook)(void* argument);
extern void* FrameHookArgument;

// Sets QuitRequested.
void RequestQuit();

// Locks the back buffer unless it is locked already, and marks it.
void ApplyScreenLock();
// Unlocks the back buffer when it is marked locked, and clears the mark.
void ReleaseScreenLock();

// The clocks at the end of start-up: FrameTick and the previous-frame tick
// become the present tick count, FrameMs and GameClockMs 0; FixedFrameMs
// is read from the environment.
void StartClocks();

// Runs one frame with the root screen; returns the root screen of the next
// frame (null when the program is to end, which also requests the quit).
Screen* RunFrame(Screen* root);

// Runs frames until QuitRequested. With maxFrames above 0, the quit is
// requested after that many frames (a test harness's way to end a run).
// Entered only when no quit is requested yet.
void RunFrameLoop(Screen* root, int maxFrames);
