/*
 * Answers the graphics engine's calls with fixed results and keeps the few values that callers
 * read back. Drawing calls do nothing, while StartGraphics shows the window and the mode selectors
 * record the choice.
 */
#include "app/startup_pending.h"

#include "app/config.h"
#include "app/main_window.h"
#include "platform/window.h"

void ApplyDeviceCaps() {}

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t DisplayModeIndex = -1;

int EngineInit(int32_t* useHardwareVertexProcessing, int32_t* depthClassPreference, int32_t* haze, int32_t) {
  // A negative value means undecided and is settled here: -1, -1, -1 becomes 0, 1, 0. Values of 0
  // or more are kept.
  if (*useHardwareVertexProcessing < 0) *useHardwareVertexProcessing = 0;
  if (*depthClassPreference < 0) *depthClassPreference = 1;
  if (*haze < 0) *haze = 0;
  return 0;
}

int StartGraphics() {
  ApplyWindowStyle();
  ShowPlatformWindow(MainWindow, true);
  return 1;
}

void StopGraphics() {}
int BeginGraphicsFrame() { return 0; }
void EndGraphicsFrame() {}
int PresentGraphicsFrame() { return 1; }
// Leaves both outputs untouched, so a caller must not read them after this 0.
int LockScreenPixels(void**, int32_t*) { return 0; }
int UnlockScreenPixels() { return 1; }
int SelectDisplayMode(int index) {
  DisplayModeIndex = index;
  CfgStartWindowed = 0;
  return 1;
}
int SelectWindowedMode() {
  CfgStartWindowed = 1;
  return 1;
}
int OnWindowSized() { return 0; }
int BeginScene() { return 1; }

int GetAdapterModes(AdapterModeView* out, int max) {
  static const AdapterModeView modes[] = {
      {640, 480, 1, 60, 0}, {800, 600, 1, 60, 0}, {1024, 768, 1, 60, 0}, {1280, 960, 1, 60, 0}};
  int n = 0;
  // Stops filling at max, so a smaller array receives just the first modes.
  for (const AdapterModeView& m : modes)
    if (n < max) out[n++] = m;
  return n;
}
