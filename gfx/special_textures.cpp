#include "gfx/special_textures.h"

#include <strings.h>

#include "app/config.h"
#include "gfx/engine/material.h"
#include "gfx/font_atlas.h"

int CreateSpecialTextures() {
  BuildFontAtlas();
  return 1;
}

void ClearSpecialTargets() {}

Material* GetObjectMaterial(const char* name, int mode, int, int, uint8_t* isSky) {
  if (!name || !*name) return DefaultMaterial;
  if (strcasecmp(name, "s_sky") == 0) {
    if (isSky) *isSky = 1;
    return DefaultMaterial;
  }
  if (strncasecmp(name, "s_", 2) == 0) return DefaultMaterial;  // plates, mirror, clock
  return GetMaterial(name, CfgUse2XTex, 0, mode == 0 ? 1 : 0, 0, nullptr);
}
