/*
 * Runs the program one frame at a time until a quit is requested. StartClocks sets the tick that
 * the first RunFrame measures from, so it must come before the loop. RunFrame paces the frame,
 * turns elapsed time into game time, updates the root screen, draws if it can, then handles sound
 * and window messages. The screen returned by one frame is the root of the next.
 */
#include "app/frame_loop.h"

#include "base/harness_setting.h"

#include <cmath>
#include <cstdlib>

#include "ui/button_list.h"
#include "ui/interface_drawing.h"
#include "base/language_texts.h"
#include "ui/key_state.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "sound/sound_output.h"
#include "gfx/engine/display_setup.h"
#include "gfx/block_textures.h"
#include "gfx/clear_background.h"
#include "gfx/palette.h"
#include "net/host_console.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "race/game_state.h"

namespace {
uint32_t previousFrameTick = 0;
bool screenLocked = false;
}  // namespace

void ApplyScreenLock() {
  if (screenLocked) return;
  void* pixels = nullptr;
  int32_t pitch = 0;
  // Marked only when the lock succeeded, so that ReleaseScreenLock does not unlock pixels that
  // were not locked.
  if (LockScreenPixels(&pixels, &pitch)) screenLocked = true;
}

void ReleaseScreenLock() {
  if (!screenLocked) return;
  UnlockScreenPixels();
  screenLocked = false;
}

namespace {

int32_t FixedFrameMsFromEnvironment() {
  return static_cast<int32_t>(HarnessNumber("DROVENTA_FIXED_FRAME_MS", 1, 1000));
}

}  // namespace

void StartClocks() {
  FixedFrameMs = FixedFrameMsFromEnvironment();
  previousFrameTick = GetTickCount();
  FrameTick = static_cast<int32_t>(previousFrameTick);
  FrameMs = 0;
  GameClockMs = 0;
}

namespace {

// The frame's pacing sleep in milliseconds, taken before the frame's work.
int32_t PacingSleep() {
  int32_t minFrame = CfgMinFrameTime < 10 ? 10 : CfgMinFrameTime > 100 ? 100 : CfgMinFrameTime;
  int32_t limit = (CfgGameLimitFps || ProgramMode != MODE_NORMAL) ? minFrame : 0;
  // In menus, or with no car in view, the frame time is raised to MenuFrameMs but not lowered by
  // it.
  if ((GameState == GAME_IDLE || SessionNoViewedCar) && MenuFrameMs >= limit) limit = MenuFrameMs;
  int32_t sleep = CfgMinSleep;
  // The sleep fills up the frame but is at least CfgMinSleep: with 4 ms elapsed, a limit of 10 and
  // a minimum of 1, it is 6.
  if (ElapsedMs < limit && limit - ElapsedMs > sleep) sleep = limit - ElapsedMs;
  return sleep;
}

// ElapsedMs x TimeScale truncated toward zero, held inside 32 bits.
int32_t ScaledFrameMs() {
  double product = static_cast<double>(static_cast<float>(ElapsedMs) * TimeScale);
  // Written as a negated test so that NaN, which fails every comparison, lands here as well.
  // Converting an out-of-range value to an integer would be undefined.
  if (!(product > -2147483648.0)) return product < 0 ? INT32_MIN : 0;  // also NaN -> 0
  if (product >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(product);
}

}  // namespace

Screen* RunFrame(Screen* root) {
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  if (ProgramMode == MODE_NOGFX) ConsoleTick();

  uint32_t now = GetTickCount();
  FrameTick = static_cast<int32_t>(now);
  ElapsedMs = static_cast<int32_t>(now - previousFrameTick);  // unsigned difference survives the wrap
  int32_t sleep = PacingSleep();
  // A fixed frame time replaces the measured one and skips the sleep, so game time does not depend
  // on the machine's speed.
  if (FixedFrameMs > 0) {
    ElapsedMs = FixedFrameMs;
    sleep = 0;
  }
  if (sleep > 0) {
    Sleep(static_cast<uint32_t>(sleep));
    // The sleep is taken to have lasted exactly as asked; any overrun is measured as part of the
    // next frame.
    now += static_cast<uint32_t>(sleep);  // the clock is not read again
    FrameTick = static_cast<int32_t>(now);
    ElapsedMs += sleep;
  }

  // After a frame longer than two seconds, speeded-up time goes back to normal before the scale is
  // applied.
  if (ElapsedMs > 2000 && TimeScale > 1.0f) {
    TimeScale = 1.0f;
    AddMessage(TXT_3a_timex1p0, &Palette[18], -1);
  }

  FrameMs = ScaledFrameMs();
  previousFrameTick = now;
  if (TimeStopped) FrameMs = 0;
  // Added as unsigned, so that a long run wraps round without signed overflow.
  GameClockMs = static_cast<int32_t>(static_cast<uint32_t>(GameClockMs) + static_cast<uint32_t>(FrameMs));

  SetBlinkColours(static_cast<uint32_t>(GameClockMs));
  ClearButtons();

  // The order matters: BeginGraphicsFrame is reached only with graphics on and a window of
  // non-zero size, and a non-zero result from it means nothing is drawn.
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE || ScreenHeight == 0 || ScreenWidth == 0 ||
      BeginGraphicsFrame()) {
    NoRender = 1;
  } else {
    NoRender = 0;
    ClearBackground();
  }

  float userLod = CfgUserLOD > 0.0f ? CfgUserLOD : 1.0f;
  // With width scaling on and a user factor of 1, a width of 1024 gives 1.0 and 2048 gives 0.5.
  LodScale = CfgWidthAffectsLOD && ScreenWidth > 0 ? 1024.0f / (static_cast<float>(ScreenWidth) * userLod)
                                                : 1.0f / userLod;

  Screen* next = root->update(root);

  // NoRender is tested again before each step, so a step that sets it stops the rest of the
  // drawing.
  if (!NoRender) {
    DrawInterface();
    if (FrameHook) FrameHook(FrameHookArgument);
    if (!NoRender) EndGraphicsFrame();
    if (!NoRender && CfgScreenLock) ApplyScreenLock();
    if (!NoRender) ReleaseScreenLock();
    if (!NoRender) {
      BlockTexIndex ^= 1;
      TouchBlockTexture(BlockTexIndex);  // waits for the frame that drew it; a failure is skipped
    }
    if (!NoRender) PresentGraphicsFrame();
  }

  if (!next) RequestQuit();
  else UpdateSound();

  KeyState[4] = 0;
  KeyState[5] = 0;

  if (QuitRequested) return next;
  MSG message;
  while (PeekWindowMessage(&message)) {
    if (message.message == WM_QUIT) RequestQuit();
    else DispatchWindowMessage(&message);
  }
  return next;
}

void RunFrameLoop(Screen* root, int maxFrames) {
  int frames = 0;
  while (!QuitRequested && root) {
    root = RunFrame(root);
    // A maxFrames of 0 sets no limit.
    if (maxFrames > 0 && ++frames >= maxFrames) RequestQuit();
  }
}
