// The frame loop; the clocks it advances are in base/game_clock.h.
//
// After start-up the program runs one loop on its main thread until it is
// told to quit. Each pass is one frame: advance the shared random seed,
// pace the frame with a sleep, turn the elapsed wall time into game time,
// run the root screen, draw the interface overlay, present, mix sound and
// empty the window message queue without waiting.
#pragma once
#include <cstdint>

#include "base/game_clock.h"
#include "ui/interface_drawing.h"  // FrameHook

struct Screen;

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
