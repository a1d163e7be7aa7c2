// The frame of the running session: the least drawing until the race view
// is built (the background, then the world while a world view is on top).
#include "app/command_line.h"
#include "app/frame_loop.h"
#include "gfx/clear_background.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/engine_device.h"
#include "race/game_session.h"
#include "race/session_update.h"
#include "world/wind.h"
#include "world/world.h"

void DrawSessionFrame(GameSession* session) {
  if (!session) return;
  SessionNoViewedCar = session->viewedCar ? 0 : 1;
  const int top = DisplayModeStack[DisplayModeDepth];
  const int drawing = (top == 2 || top == 3) && !NoRender && ProgramMode == MODE_NORMAL;
  if (!drawing) return;
  // Drawing is graphics only: whatever it draws from the wind's random
  // state is given back, so the race steps the same without graphics.
  const uint16_t kept = WindSeed;
  ClearBackground();
  if (EngineDevice && CurrentWorld && !CurrentWorld->IsLoading()) CurrentWorld->Draw(nullptr, 0, 0, 0, 0);
  WindSeed = kept;
}
