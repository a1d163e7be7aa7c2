#include "gfx/engine/texture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/engine_pending.h"
#include "gfx/engine/render_state_cache.h"
#include "platform/d3d_states.h"

Texture* NullTexture = nullptr;

namespace {

std::vector<Texture*> g_textures;  // every texture, the null one first
IDirect3DBaseTexture8* g_bound[D3D_STAGE_COUNT];

int MakeDeviceTexture(Texture* t) {
  if (EngineDevice == nullptr) return -1;
  D3DPOOL pool = t->kind == 0 ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
  DWORD usage = t->kind == 1 ? D3DUSAGE_RENDERTARGET : t->kind == 2 ? D3DUSAGE_DYNAMIC : 0;
  UINT levels = t->mipLevels < 0 ? 0 : static_cast<UINT>(t->mipLevels);
  IDirect3DTexture8* made = nullptr;
  if (D3D_FAILED(EngineDevice->CreateTexture(static_cast<UINT>(t->width),
                                             static_cast<UINT>(t->height), levels, usage,
                                             t->format, pool, &made))) {
    return -1;
  }
  t->deviceTexture = made;
  t->managed = pool == D3DPOOL_MANAGED;
  return 0;
}

}  // namespace

Texture::~Texture() {
  if (deviceTexture != nullptr) {
    UnbindTexture(this);
    deviceTexture->Release();
  }
}

void Texture::Bind(int stage) {
  BindTexture(stage, this);
  if (stage == 0) {
    SetRenderStateCached(D3DRS_ALPHATESTENABLE, alphaRef != 0);
    if (alphaRef != 0) SetRenderStateCached(D3DRS_ALPHAREF, static_cast<DWORD>(alphaRef));
  }
}

void InitTextureCache() {
  for (auto& b : g_bound) b = nullptr;
  if (NullTexture == nullptr) {
    NullTexture = new Texture();
    g_textures.insert(g_textures.begin(), NullTexture);
  }
}

int CreateTexture(const char* name, int width, int height, D3DFORMAT format, Texture** out,
                  int kind, int mipLevels, int cube) {
  *out = NullTexture;
  if (name == nullptr || width <= 0 || height <= 0) return -1;
  Texture* t = new Texture();
  std::snprintf(t->name, sizeof t->name, "%s", name);
  t->width = width;
  t->height = height;
  t->format = format;
  t->kind = kind;
  t->mipLevels = mipLevels;
  t->cube = static_cast<unsigned char>(cube);
  if (MakeDeviceTexture(t) != 0) {
    delete t;
    return -1;
  }
  g_textures.push_back(t);
  *out = t;
  return 0;
}

Texture* FindTexture(const char* name) {
  for (Texture* t : g_textures) {
    if (t != NullTexture && std::strcmp(t->name, name) == 0) return t;
  }
  return nullptr;
}

void DeleteTexture(Texture* texture) {
  if (texture == nullptr) return;
  for (size_t i = 0; i < g_textures.size(); i++) {
    if (g_textures[i] == texture) {
      g_textures.erase(g_textures.begin() + static_cast<long>(i));
      break;
    }
  }
  if (texture == NullTexture) NullTexture = nullptr;
  delete texture;
}

void FreeAllTextures(int recreate) {
  UnbindTexture(nullptr);
  while (!g_textures.empty()) DeleteTexture(g_textures.back());
  NullTexture = nullptr;
  if (recreate) InitTextureCache();
}

void BindTexture(int stage, Texture* texture) {
  if (stage < 0 || stage >= static_cast<int>(D3D_STAGE_COUNT) || EngineDevice == nullptr) return;
  IDirect3DBaseTexture8* device = texture != nullptr ? texture->deviceTexture : nullptr;
  if (device == g_bound[stage]) return;
  EngineDevice->SetTexture(static_cast<DWORD>(stage), device);
  g_bound[stage] = device;
  float bias = BiasMip + (texture != nullptr ? texture->lodBias : 0.0f);
  SetTextureStageStateCached(stage, D3DTSS_MIPMAPLODBIAS, D3DFloatBits(bias));
}

void UnbindTexture(Texture* texture) {
  if (EngineDevice == nullptr) return;
  for (int s = 0; s < static_cast<int>(D3D_STAGE_COUNT); s++) {
    if (texture == nullptr || (texture->deviceTexture != nullptr &&
                               g_bound[s] == texture->deviceTexture)) {
      EngineDevice->SetTexture(static_cast<DWORD>(s), nullptr);
      SetTextureStageStateCached(s, D3DTSS_MIPMAPLODBIAS, D3DFloatBits(BiasMip));
      g_bound[s] = nullptr;
    }
  }
}

void ReleaseDefaultPoolTextures() {
  UnbindTexture(nullptr);
  for (Texture* t : g_textures) {
    if (t->deviceTexture != nullptr && !t->managed) {
      t->deviceTexture->Release();
      t->deviceTexture = nullptr;
      t->lost = 1;
    }
  }
}

void RestoreDefaultPoolTextures() {
  for (Texture* t : g_textures) {
    if (t->lost) {
      MakeDeviceTexture(t);
      t->lost = 0;
    }
  }
}
