#include "world/path_drawing_state.h"

#include "gfx/engine/render_state_cache.h"

void PrepareTreeSway() {}

Material* GetRubberMaterial() { return nullptr; }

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
