// Least forms of two neighbours that mesh lighting and shadowed drawing
// read: the light-map atlas record and the projected-shadow casters. Only
// the fields those readers need are here.
#pragma once
#include <cstdint>

#include "gfx/engine/transforms.h"

class Texture;

// A track light map cut into columns packed side by side into square
// textures.
struct LightMapAtlas {
  int columnsPerTexture = 0;   // texture size / column width
  int rowsPerColumnStep = 0;   // texture size - overlap
  int columnsNeeded = 0;
  int textureSize = 0;         // pixels, square
  int overlap = 0;             // rows repeated at the start of each column
  int columnWidth = 0;         // texels
  int stripLength = 0;         // rows
  int textureCount = 0;
  Texture** textures = nullptr;
};

constexpr int SHADOW_CASTERS = 32;

// One projected shadow: the texture it casts and the world-to-texture
// matrix of that texture.
struct ShadowCaster {
  Matrix4 textureMatrix{};     // world position to shadow texture coordinates
  Texture* shadowTexture = nullptr;
  uint8_t projector = 0;       // 0 shadow caster, 1 projector
};

extern ShadowCaster ShadowCasters[SHADOW_CASTERS];
// The number of active casters (the first records of the array).
extern int ActiveCasterCount;

// The shadow texture of caster i; none when i is negative or not below the
// active caster count.
Texture* GetCasterTexture(int i);
