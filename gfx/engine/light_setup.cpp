#include "gfx/engine/light_setup.h"

#include "gfx/engine/engine_device.h"

namespace {
D3DMATRIX Identity() {
  D3DMATRIX m{};
  for (int i = 0; i < 4; i++) m.m[i][i] = 1.0f;
  return m;
}
}  // namespace

void SetProjection(float viewWidth, float nearPlane, float farPlane) {
  if (EngineDevice == nullptr || viewWidth <= 0.0f || farPlane <= nearPlane) return;
  // x and y are divided by the view-plane width at depth 1; depth maps
  // near..far onto 0..1 as the device expects.
  float aspect = EngineHeight > 0 ? static_cast<float>(EngineWidth) / EngineHeight : 1.0f;
  D3DMATRIX p{};
  p.m[0][0] = 1.0f / viewWidth;
  p.m[1][1] = aspect / viewWidth;
  p.m[2][2] = farPlane / (farPlane - nearPlane);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
  EngineDevice->SetTransform(D3DTS_PROJECTION, &p);
}

void SetWorldMatrix(const D3DMATRIX* matrix) {
  if (EngineDevice == nullptr) return;
  D3DMATRIX id = Identity();
  EngineDevice->SetTransform(D3DTS_WORLD, matrix != nullptr ? matrix : &id);
}

void ResetWorldView() { SetWorldMatrix(nullptr); }

void ResetDefaultLightSetup() {}

void ApplyDefaultLightSetup() {}
