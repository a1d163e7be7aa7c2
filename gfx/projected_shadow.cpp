#include "gfx/projected_shadow.h"

int ShadowTextureSize = 64;
