#include "gfx/block_textures.h"

int BlockTexIndex = 0;

int TouchBlockTexture(int) { return 0; }
