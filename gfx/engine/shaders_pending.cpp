/*
 * Holds the caster table and hides records beyond the active count.
 */
#include "gfx/engine/shaders_pending.h"

ShadowCaster ShadowCasters[SHADOW_CASTERS];
int ActiveCasterCount = 0;

Texture* GetCasterTexture(int i) {
  if (i < 0 || i >= ActiveCasterCount) return nullptr;
  return ShadowCasters[i].shadowTexture;
}
