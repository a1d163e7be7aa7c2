#include "gfx/special_textures.h"

#include "gfx/font_atlas.h"

int CreateSpecialTextures() {
  BuildFontAtlas();
  return 1;
}

void ClearSpecialTargets() {}
