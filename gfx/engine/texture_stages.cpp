/*
 * Gives each pass the same starting state, so that it does not inherit stage settings from earlier
 * drawing.
 */
#include "gfx/engine/texture_stages.h"

#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"

void ResetTextureStages() {
  for (int s = 0; s < 2; s++) {
    SetTextureStageStateCached(s, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    SetTextureStageStateCached(s, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  }
  // BindTexture keeps the table of bound textures in step; stage 0 keeps its texture.
  BindTexture(1, nullptr);
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  SetTextureStageStateCached(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // A disabled colour operation also ends the cascade for later stages.
  SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  SetTextureStageStateCached(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  SetRenderStateCached(D3DRS_ALPHATESTENABLE, 0);
  SetRenderStateCached(D3DRS_SPECULARENABLE, 0);
}
