/*
 * Draws the block quad whenever the index is 0 or 1 and its material exists, whether or not the
 * display mode then calls for a clear.
 */
#include "gfx/clear_background.h"

#include "gfx/block_textures.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/scene_choices.h"
#include "gfx/special_textures.h"

void ClearBackground() {
  Material* block = BlockTexIndex >= 0 && BlockTexIndex < 2 ? BlockMaterials[BlockTexIndex] : nullptr;
  if (block) {
    DrawQuad2D(block, 0.97f, 0.98f, 1.0f, 1.0f, 0.0f, 0.0f, 0.01f, 0.01f, 0xFF000000u);
  }
  if (BackgroundNeedsClear(DisplayModeStack[DisplayModeDepth])) ClearTarget(0x00000000u, 1, 1);
}
