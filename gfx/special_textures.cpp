#include "gfx/special_textures.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "app/config.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/font_atlas.h"
#include "gfx/number_plate.h"

Material* PlateMaterials[4];
Material* MirrorMaterial;
Material* ClocksMaterial;
Material* EnvMappedMaterials[ENV_MAPPED_MATERIALS_MAX];
int32_t EnvMappedMaterialCount;

namespace {
bool PlateSlotsStarted = false;
}

int CreateSpecialTextures() {
  if (!PlateSlotsStarted) {
    ClearPlateSlots();
    PlateSlotsStarted = true;
  } else {
    // Cars still hold their slots: keep them, draw every plate again.
    memset(PlateTextureDirty, 1, sizeof PlateTextureDirty);
  }
  memset(PlateMaterials, 0, sizeof PlateMaterials);
  MirrorMaterial = nullptr;
  ClocksMaterial = nullptr;
  EnvMappedMaterialCount = 0;
  BuildFontAtlas();
  if (!EngineDevice) return 0;
  return 1;
}

void ClearSpecialTargets() {}

void MakePlateMaterial(int k) {
  if (k < 0 || k >= 4 || PlateMaterials[k] || !EngineDevice) return;
  char name[16];
  snprintf(name, sizeof name, "PLATES%d", k);
  Texture* texture = FindTexture(name);
  if (!texture && CreateTexture(name, 1, 1, D3DFMT_R5G6B5, &texture, TEXTURE_PLAIN, 1, 0) != 0) {
    texture = nullptr;
  }
  PlateMaterials[k] = CreateMaterial(texture, 1, 0, 0, 0, nullptr);
}

int AddEnvMappedMaterial(Material* material) {
  for (int i = 0; i < EnvMappedMaterialCount; ++i) {
    if (EnvMappedMaterials[i] == material) return i;
  }
  if (EnvMappedMaterialCount >= ENV_MAPPED_MATERIALS_MAX) return 0;
  EnvMappedMaterials[EnvMappedMaterialCount] = material;
  return EnvMappedMaterialCount++;
}

void AddUniqueId(int* count, int* array, int value) {
  for (int i = 0; i < *count; ++i) {
    if (array[i] == value) return;
  }
  array[(*count)++] = value;
}

Material* GetObjectMaterial(const char* name, int mode, int environment, int plate, uint8_t* isSky) {
  if (!name || !*name) return DefaultMaterial;
  if (strcasecmp(name, "s_sky") == 0) {
    if (isSky) *isSky = 1;
    return DefaultMaterial;
  }
  if (mode != 0) {
    if (strcasecmp(name, "s_plate") == 0) {
      Material* m = (plate >= 0 && plate < 4) ? PlateMaterials[plate] : nullptr;
      if (!m) m = PlateMaterials[0];
      if (!m) return DefaultMaterial;
      if (environment) AddEnvMappedMaterial(m);
      return m;
    }
    if (strcasecmp(name, "s_mirr") == 0) return MirrorMaterial ? MirrorMaterial : DefaultMaterial;
    if (strcasecmp(name, "s_clock") == 0) return ClocksMaterial ? ClocksMaterial : DefaultMaterial;
  }
  if (strncasecmp(name, "s_", 2) == 0) return DefaultMaterial;
  return GetMaterial(name, CfgUse2XTex, 0, mode == 0 ? 1 : 0, 0, nullptr);
}
