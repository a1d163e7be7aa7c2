/*
 * Supplies a null environment map and stores environment textures, skipping null materials.
 */
#include "vehicle/helmet_pending.h"

#include "gfx/engine/material.h"

Texture* GetEnvMapTexture() { return nullptr; }

void SetMaterialEnvironment(Material* material, Texture* texture) {
  if (material) material->environment = texture;
}
