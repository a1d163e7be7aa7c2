// Engine textures: the device textures the engine creates by name, and the
// binding of textures to the eight texture stages.
//
// This is the part of the texture cache the device layer needs now (created
// textures such as render targets, binding, and the release and restore
// around a device reset); loading textures from files comes with the rest
// of the cache.
#pragma once
#include "platform/d3d_device.h"

class Texture {
 public:
  virtual ~Texture();

  // Binds the texture to a stage; on stage 0 also its alpha test
  // (D3DRS_ALPHATESTENABLE with D3DRS_ALPHAREF the reference, or off).
  void Bind(int stage);

  IDirect3DBaseTexture8* deviceTexture = nullptr;  // none for the null texture
  D3DFORMAT format = D3DFMT_UNKNOWN;
  int managed = 0;       // 1: in the managed pool (survives a reset)
  int width = 0, height = 0;  // pixels of level 0
  int alphaRef = 0;      // 0 no alpha test, else the reference (128)
  int kind = 0;          // 0 plain, 1 render target, 2 dynamic
  unsigned char cube = 0;
  unsigned char lost = 0;  // waiting to be re-created after a reset
  int mipLevels = 1;     // -1 = the full chain
  float lodBias = 0.0f;
  char name[32] = {};    // the cache key, at most 31 characters
};

// The texture given when nothing else can be; no device texture.
extern Texture* NullTexture;

// Clears the stage table and makes the null texture.
void InitTextureCache();
// Makes an empty texture of the given size and kind (1 render target: one
// level in the default pool; 2 dynamic; 0 plain, managed). Returns 0, or -1
// with the null texture in out.
int CreateTexture(const char* name, int width, int height, D3DFORMAT format, Texture** out,
                  int kind, int mipLevels, int cube);
// The cached texture of that name, or null.
Texture* FindTexture(const char* name);
// Unbinds, releases and frees one texture.
void DeleteTexture(Texture* texture);
// Deletes every texture; with recreate a new null texture is made.
void FreeAllTextures(int recreate);
// Sets a stage's texture (none for null) and its LOD bias ("Bias Mip" plus
// the texture's own); nothing when the stage already has it.
void BindTexture(int stage, Texture* texture);
// Unbinds the texture from every stage holding it (every stage for null).
void UnbindTexture(Texture* texture);
// Around a device reset: releases the device textures outside the managed
// pool (marking them lost), then re-creates them.
void ReleaseDefaultPoolTextures();
void RestoreDefaultPoolTextures();
