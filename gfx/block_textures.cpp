/*
 * Touches a block texture from the CPU through a lock whose pixels are neither read nor written; a
 * bad index, missing material or missing device texture gives 0.
 */
#include "gfx/block_textures.h"

#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/special_textures.h"

int BlockTexIndex = 0;

int TouchBlockTexture(int index) {
  if (index < 0 || index > 1 || !BlockMaterials[index]) return 0;
  Texture* t = BlockMaterials[index]->texture;
  if (!t || !t->deviceTexture) return 0;
  TextureDevice* device = CurrentTextureDevice();
  uint8_t* bits = nullptr;
  int pitch = 0;
  if (!device->LockLevel(t->deviceTexture, 0, &bits, &pitch)) return 0;
  device->UnlockLevel(t->deviceTexture, 0);
  return 1;
}
