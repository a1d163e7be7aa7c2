/*
 * Asks the Direct3D device what it supports and turns down the settings it cannot meet. The
 * settings must be loaded and the device created before the call; without a device or its
 * capabilities nothing changes. The Cfg values are only lowered or switched off, while
 * ShadowTextureSize is set anew whenever the capabilities are read.
 */
#include "gfx/device_caps.h"

#include "base/config.h"
#include "base/debug_log.h"
#include "gfx/engine/engine_device.h"
#include "gfx/projected_shadow.h"

void ApplyDeviceCaps() {
  D3DCAPS8 caps{};
  if (EngineDevice == nullptr || EngineDevice->GetDeviceCaps(&caps) != D3D_OK) return;
  // The smaller limit, so that a square texture fits both: 2048 x 1024 gives 1024.
  int maxTexSize = static_cast<int>(caps.MaxTextureWidth < caps.MaxTextureHeight ? caps.MaxTextureWidth
                                                                                 : caps.MaxTextureHeight);
  // Blending the destination colour in as source factor and the source
  // colour as destination factor: the multiply of 2x textures and shadows.
  bool blends = (caps.SrcBlendCaps & D3DPBLENDCAPS_DESTCOLOR) && (caps.DestBlendCaps & D3DPBLENDCAPS_SRCCOLOR);
  // The && makes this 0 or 1, so the log shows a flag and not the capability bit.
  int cando2x = blends && (caps.TextureOpCaps & D3DTEXOPCAPS_MODULATE2X);
  int candoShadows = blends && (caps.TextureAddressCaps & D3DPTADDRESSCAPS_CLAMP);
  int candoMultiTex = caps.MaxSimultaneousTextures > 1;
  WriteDebugLogf("maxtexsize %d, candoshadows %d, cando2x %d, candomultitex %d", maxTexSize, candoShadows, cando2x,
                 candoMultiTex);
  if (CfgMaxTexRes > maxTexSize) CfgMaxTexRes = maxTexSize;
  if (!cando2x) CfgUse2XTex = 0;
  if (!candoMultiTex) CfgUseMultiTex = 0;
  if (!candoShadows) {
    CfgShadowMode = 0;
    ShadowTextureSize = 64;
  } else {
    // Mode 1 uses 32; all other modes, 0 included, use 64.
    ShadowTextureSize = CfgShadowMode == 1 ? 32 : 64;
  }
}
