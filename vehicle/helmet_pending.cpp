#include "vehicle/helmet_pending.h"

#include "gfx/engine/material.h"

int32_t EnvMappedMaterialCount = 0;
Material* EnvMappedMaterials[ENV_MAPPED_MATERIALS_MAX] = {};

Texture* GetEnvMapTexture() { return nullptr; }

void SetMaterialEnvironment(Material* material, Texture* texture) {
  if (material) material->environment = texture;
}
