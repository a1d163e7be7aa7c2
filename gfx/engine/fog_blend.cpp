/*
 * Turns fog, blend and depth choices into cached render states. The fog switch, colour and mode
 * are kept in globals, and each change passes through SetFogColourMode, which decides what is
 * requested.
 */
#include "gfx/engine/fog_blend.h"

#include "gfx/engine/engine_device.h"
#include "gfx/engine/render_state_cache.h"
#include "platform/d3d_states.h"

unsigned char FogEnabled = 0;
int FogColourMode = 0;
D3DCOLOR FogColour = 0x0000FF00u;

void EnableFog(int on) {
  FogEnabled = on ? 1 : 0;
  SetFogColourMode(FogColourMode);
}

void SetFogColourMode(int mode) {
  FogColourMode = mode;
  if (!FogEnabled || mode == 0) {
    SetRenderStateCached(D3DRS_FOGENABLE, 0);
    return;
  }
  SetRenderStateCached(D3DRS_FOGENABLE, 1);
  switch (mode) {
    case 1: SetRenderStateCached(D3DRS_FOGCOLOR, FogColour & 0x00FFFFFFu); break;
    // The mask removes bits shifted in from the neighbouring channel: 0x0000FF00 shifts to
    // 0x00007F80 and becomes 0x00007F00.
    case 2: SetRenderStateCached(D3DRS_FOGCOLOR, (FogColour >> 1) & 0x007F7F7Fu); break;
    case 3: SetRenderStateCached(D3DRS_FOGCOLOR, 0x000000u); break;
    case 4: SetRenderStateCached(D3DRS_FOGCOLOR, 0xFFFFFFu); break;
    case 5: SetRenderStateCached(D3DRS_FOGCOLOR, 0x808080u); break;
    default: break;  // the colour stays as it is
  }
}

void SetFogRange(D3DCOLOR colour, float start, float end) {
  FogColour = colour;
  float range = end - start;
  if (range != 0.0f && EngineDevice != nullptr) {
    // For a start of 100 and an end of 500 this gives -0.0025 and 1.25, so depth 300 yields 0.5.
    float c90[4] = {-1.0f / range, end / range, 0.5f, 0.0f};
    EngineDevice->SetVertexShaderConstant(90, c90, 1);
  }
  SetRenderStateCached(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  SetRenderStateCached(D3DRS_FOGSTART, D3DFloatBits(start));
  SetRenderStateCached(D3DRS_FOGEND, D3DFloatBits(end));
  SetFogColourMode(FogColourMode);
}

// Other blend values enable blending but keep the previous factors.
void SetBlendMode(int blend, unsigned char zWrite, unsigned char zTest, int flushNow) {
  SetRenderStateCached(D3DRS_ZWRITEENABLE, zWrite);
  SetRenderStateCached(D3DRS_ZFUNC, zTest ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, blend != 0);
  if (blend == 0 || blend == 1) {
    SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (EngineHaze == 1) SetFogColourMode(1);
  } else if (blend == 2) {
    SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Additive drawing fades to black, which adds nothing; the fog colour would brighten distant
    // surfaces.
    if (EngineHaze == 1) SetFogColourMode(3);
  }
  if (flushNow) FlushStates();
}
