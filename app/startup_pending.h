// Calls of the graphics engine that start-up, the frame loop and the window
// handlers use, declared here with minimal definitions until the engine is
// merged; the call sites use the engine's own names.
#pragma once
#include <cstdint>

#include "app/command_line.h"
#include "app/config.h"
#include "app/crc32.h"
#include "app/fixed_math.h"
#include "app/game_controllers.h"
#include "app/head_tracking.h"
#include "app/language.h"
#include "app/sound_output.h"
#include "app/sound_samples.h"

// Lowers the graphics settings to what the device can do.
void ApplyDeviceCaps();

// ---- Graphics engine and display ----
// The size the program draws at (pixels).
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
// Index of the chosen full-screen mode in the adapter's mode list.
extern int32_t DisplayModeIndex;
// Creates the Direct3D object; 0 on success, -1 on failure. The three card
// values are settled by the engine (a -1 is replaced by its choice).
int EngineInit(int32_t* useHardwareVertexProcessing, int32_t* depthClassPreference, int32_t* haze,
               int32_t verticalSync);
int StartGraphics();  // 1 on success
void StopGraphics();
int BeginGraphicsFrame();  // 1 when the frame is to be skipped
void EndGraphicsFrame();
int PresentGraphicsFrame();
int LockScreenPixels(void** pixels, int32_t* pitch);
int UnlockScreenPixels();
int SelectDisplayMode(int index);
int SelectWindowedMode();
int OnWindowSized();
int BeginScene();

// One full-screen mode of the chosen adapter as start-up's mode choice sees it.
struct AdapterModeView {
  int32_t width, height;  // pixels
  int32_t format;         // display format number
  int32_t refresh;        // Hz, 0 = the adapter's default
  int32_t unusable;       // 1 when the mode cannot be used
};
// Copies up to max modes of the chosen adapter; returns how many.
int GetAdapterModes(AdapterModeView* out, int max);
