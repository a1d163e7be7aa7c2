#include "app/win_main.h"

#include <cstdlib>

#include "app/frame_loop.h"
#include "app/startup.h"

namespace {

int QuitAfterFrames() {
  const char* text = std::getenv("DROVENTA_QUIT_AFTER_FRAMES");
  if (!text || !*text) return 0;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (*end || n <= 0 || n > 1000000000L) return 0;
  return static_cast<int>(n);
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, const char* commandLine, int showCommand) {
  Screen* root = nullptr;
  if (!StartUp(commandLine, showCommand, &root)) return 0;
  if (!QuitRequested) RunFrameLoop(root, QuitAfterFrames());
  ShutDown();
  return 0;
}
