#include "gfx/projected_shadow.h"

#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"

int ShadowTextureSize = 64;
ShadowCaster ShadowCasters[kShadowCasters];
int ActiveCasterCount = 0;
int ActiveShadowCasterCount = 0;

Texture* GetCasterTexture(int i) {
  if (i < 0 || i >= ActiveCasterCount) return nullptr;
  return ShadowCasters[i].shadowTexture;
}

namespace {

// The cached render target of that name and size, made when missing; null
// when it cannot be made.
Texture* RenderTarget(char first, int cellSize, int side) {
  char name[TEXTURE_NAME_SIZE];
  ShadowTextureName(name, sizeof name, first, cellSize);
  Texture* texture = FindTexture(name);
  if (texture && texture->deviceTexture && texture->width == side) return texture;
  // The format is left open for the texture maker to choose; the choice it
  // makes for an open format is 32-bit colour with alpha.
  if (CreateTexture(name, side, side, D3DFMT_A8R8G8B8, &texture, TEXTURE_RENDER_TARGET, 1, 0) != 0) return nullptr;
  return texture && texture->deviceTexture ? texture : nullptr;
}

// Draws a quad over the whole render target showing the source's texture
// rectangle (u0, v0) .. (u1, v1).
void CopyQuad(Texture* source, float u0, float v0, float u1, float v1) {
  BeginBatch2D(DefaultMaterial);
  BindTexture(0, source);
  const float w = static_cast<float>(EngineWidth), h = static_cast<float>(EngineHeight);
  int a = AddVertex2D(0.0f, 0.0f, u0, v0, 0xFFFFFFFFu);
  int b = AddVertex2D(w, 0.0f, u1, v0, 0xFFFFFFFFu);
  int c = AddVertex2D(w, h, u1, v1, 0xFFFFFFFFu);
  int d = AddVertex2D(0.0f, h, u0, v1, 0xFFFFFFFFu);
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
  FlushBatch2D();
}

// The end of every path: the back buffer is the target again with depth.
void BackToScreen() {
  RestoreRenderTarget();
  BeginScene();
  SetRenderStateCached(D3DRS_ZENABLE, D3DZB_TRUE);
  if (EngineHaze == 1) SetFogColourMode(1);
  FlushStates();
}

}  // namespace

void RenderShadows(int n, int twoStep, int cellSize) {
  if (n < 0) n = 0;
  if (n > kShadowCasters) n = kShadowCasters;
  if (EngineHaze == 1) SetFogColourMode(0);
  int shadowCasters = 0;
  for (int i = 0; i < n; i++)
    if (ShadowCasters[i].projector == 0) shadowCasters++;
  ActiveCasterCount = n;
  ActiveShadowCasterCount = shadowCasters;
  for (int i = 0; i < n; i++) ShadowCasters[i].shadowTexture = nullptr;

  const int c = ShadowCastersPerRow(shadowCasters);
  const int d = twoStep ? 2 * cellSize : 4 * cellSize;
  for (int i = 0; i < n; i++)
    if (ShadowCasters[i].projector) BuildProjector(&ShadowCasters[i]);

  Texture* atlas = RenderTarget(static_cast<char>('0' + c), cellSize, c * d);
  if (!atlas) {
    BackToScreen();
    return;
  }
  SetRenderTargetTexture(atlas, 0);
  ClearTarget(0xFFFFFFFFu, 0, 1);
  BeginScene();
  SetRenderStateCached(D3DRS_ZENABLE, D3DZB_FALSE);
  FlushStates();
  SelectVertexShader(14, 0, 0);

  // Cells in shadow-caster order; a caster that throws no shadow keeps its
  // (white) cell and gets no texture, and casters past the last cell none.
  int castShadow[kShadowCasters] = {};
  int j = 0;
  for (int i = 0; i < n; i++) {
    ShadowCaster& caster = ShadowCasters[i];
    if (caster.projector) continue;
    const int cell = j++;
    if (cell >= c * c) continue;
    SetDeviceViewport((cell % c) * d, (cell / c) * d, d, d);
    if (BuildCasterProjection(&caster, cellSize) < 0) continue;
    castShadow[i] = 1;
    const float colour[4] = {caster.red / 255.0f, caster.green / 255.0f, caster.blue / 255.0f, 1.0f};
    if (EngineDevice) EngineDevice->SetVertexShaderConstant(84, colour, 1);
    for (size_t m = 0; m < caster.meshes.size(); m++)
      caster.meshes[m]->RenderShadowShape(&caster.casterMatrix, m < caster.groups.size() ? caster.groups[m] : 0);
    CurrentMaterial = nullptr;
  }

  Texture* source = atlas;
  if (twoStep) {
    Texture* half = RenderTarget(static_cast<char>('0' + c / 2), cellSize, c * d / 2);
    if (!half) {
      BackToScreen();
      return;
    }
    SetRenderTargetTexture(half, 0);
    BeginScene();
    CopyQuad(atlas, 0.0f, 0.0f, 1.0f, 1.0f);
    source = half;
  }

  j = 0;
  for (int i = 0; i < n; i++) {
    ShadowCaster& caster = ShadowCasters[i];
    if (caster.projector) continue;
    const int cell = j++;
    if (!castShadow[i]) continue;
    Texture* own = RenderTarget(static_cast<char>('A' + cell), cellSize, cellSize);
    if (!own) continue;
    caster.shadowTexture = own;
    SetRenderTargetTexture(own, 0);
    BeginScene();
    const float fc = static_cast<float>(c);
    CopyQuad(source, (cell % c) / fc, (cell / c) / fc, (cell % c + 1) / fc, (cell / c + 1) / fc);
  }
  BackToScreen();
}
