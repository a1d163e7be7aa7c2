#include "gfx/graphics_rebuild.h"

#include "base/game_clock.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/special_textures.h"

namespace {

constexpr int kMaxHandlers = 16;
GraphicsRebuildHandler handlers[kMaxHandlers];
int handlerCount = 0;

}  // namespace

void AddGraphicsRebuildHandler(GraphicsRebuildHandler handler) {
  for (int i = 0; i < handlerCount; ++i)
    if (handlers[i] == handler) return;
  if (handler && handlerCount < kMaxHandlers) handlers[handlerCount++] = handler;
}

void RebuildAllGraphics() {
  BeginScene();
  // The special textures first: the world, the cars and the screens
  // rebuild on them.
  CreateSpecialTextures();
  ViewTop = 0;
  ViewBottom = ScreenHeight;
  for (int i = 0; i < handlerCount; ++i) handlers[i]();
  NoRender = 1;
}
