/*
 * Runs the program from start-up through the frame loop to shutdown; a failed start returns 1
 * without shutting down.
 */
#include "app/win_main.h"

#include <cstdlib>

#include "app/frame_loop.h"
#include "base/harness_setting.h"
#include "app/startup.h"

namespace {

int QuitAfterFrames() { return static_cast<int>(HarnessNumber("DROVENTA_QUIT_AFTER_FRAMES", 1, 1000000000L)); }

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, const char* commandLine, int showCommand) {
  Screen* root = nullptr;
  if (!StartUp(commandLine, showCommand, &root)) return 1;
  // A quit requested during start-up skips the loop but still gets the full shutdown.
  if (!QuitRequested) RunFrameLoop(root, QuitAfterFrames());
  ShutDown();
  return 0;
}
