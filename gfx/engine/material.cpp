#include "gfx/engine/material.h"

#include <vector>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/light_setup.h"

Material* DefaultMaterial = nullptr;
Material* CurrentMaterial = nullptr;

namespace {
std::vector<Material*> g_materials;
}

Material::~Material() {
  if (detached) return;
  for (size_t i = 0; i < g_materials.size(); i++) {
    if (g_materials[i] == this) {
      g_materials.erase(g_materials.begin() + static_cast<long>(i));
      break;
    }
  }
}

HRESULT Material::Draw(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                       UINT primitiveCount) {
  if (EngineDevice == nullptr) return D3DERR_INVALIDCALL;
  return EngineDevice->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex,
                                            primitiveCount);
}

int Material::GetVertexType() const { return preLit ? 10 : 4; }

void Material::Init(Texture* t, int dm, int tl, int pl, int rm, Texture* env) {
  texture = t;
  doubleModulate = dm;
  trackLit = tl;
  preLit = pl;
  reflectionMapped = rm;
  environment = env;
  detached = 0;
}

Material* CreateMaterial(Texture* texture, int doubleModulate, int trackLit, int preLit,
                         int reflectionMapped, Texture* environment) {
  for (Material* m : g_materials) {
    if (m->texture == texture && m->environment == environment &&
        m->doubleModulate == doubleModulate && m->trackLit == trackLit && m->preLit == preLit &&
        m->reflectionMapped == reflectionMapped) {
      return m;
    }
  }
  Material* m = new Material();
  m->Init(texture, doubleModulate, trackLit, preLit, reflectionMapped, environment);
  g_materials.push_back(m);
  return m;
}

void InitDefaultMaterial() {
  DefaultMaterial = CreateMaterial(nullptr, 0, 0, 1, 0, nullptr);
  ResetDefaultLightSetup();
  ApplyDefaultLightSetup();
}

void FreeAllMaterials(int recreate) {
  CurrentMaterial = nullptr;
  UnbindAllTextures();
  while (!g_materials.empty()) {
    Material* m = g_materials.front();
    g_materials.erase(g_materials.begin());
    m->detached = 1;
    delete m;
  }
  DefaultMaterial = nullptr;
  if (recreate) DefaultMaterial = CreateMaterial(nullptr, 0, 0, 1, 0, nullptr);
}

void UnbindAllTextures() {
  UnbindTexture(nullptr);
  CurrentMaterial = nullptr;
}
