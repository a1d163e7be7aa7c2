#include "world/path_drawing_state.h"

#include "gfx/engine/render_state_cache.h"
#include "gfx/special_textures.h"

// The rubber laid along the racing line is the same alpha picture as the
// tyre marks, "RACELINEALPHA", made with the special textures.
Material* GetRubberMaterial() { return RaceLineMaterial; }

void SetTransparentStripState() {
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 1);
  SetRenderStateCached(D3DRS_ZWRITEENABLE, 0);
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
}

void RestoreNormalState() {
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 0);
  SetRenderStateCached(D3DRS_ZWRITEENABLE, 1);
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_CCW);
}
