#include "gfx/special_textures.h"

int CreateSpecialTextures() { return 1; }

void ClearSpecialTargets() {}
