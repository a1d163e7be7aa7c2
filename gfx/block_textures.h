// The two 16 x 16 "BlockTex" textures (gfx/special_textures.h) that the
// frame loop alternates so that locking the one the previous frame drew
// waits for the device.
#pragma once

// Index (0 or 1) of the current block texture.
extern int BlockTexIndex;

// Locks level 0 of block texture index and unlocks it again; 1 when the
// texture exists and the lock succeeded, else 0.
int TouchBlockTexture(int index);
