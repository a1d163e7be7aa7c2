#include "world/light_map_texture.h"

#include "app/command_line.h"
#include "app/config.h"
#include "gfx/light_map_atlas.h"
#include "gfx/lit_colour.h"

LightMapAtlas* LightMapTexture = nullptr;

namespace {

// The flat atlas made here; a track's atlas belongs to its world instead.
LightMapAtlas* FlatLightMap = nullptr;

void FreeFlatLightMap() {
  if (!FlatLightMap) return;
  if (LightMapTexture == FlatLightMap) LightMapTexture = nullptr;
  FlatLightMap->Free();
  delete FlatLightMap;
  FlatLightMap = nullptr;
}

}  // namespace

void CreateFlatLightMapTexture() {
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) return;
  FreeFlatLightMap();
  constexpr int kSide = 8;
  auto half = [](int v) { return static_cast<uint8_t>(v / 2 > 255 ? 255 : v / 2); };
  uint8_t texels[kSide * kSide * 4];
  for (int i = 0; i < kSide * kSide; i++) {
    texels[i * 4] = half(AmbientRed);
    texels[i * 4 + 1] = half(AmbientGreen);
    texels[i * 4 + 2] = half(AmbientBlue);
    texels[i * 4 + 3] = 0;
  }
  FlatLightMap = new LightMapAtlas();
  FlatLightMap->Build(CfgUse2XTex == 0, kSide, kSide, texels, kSide, 0);
  LightMapTexture = FlatLightMap;
}

void ForgetLightMapTexture() {
  // The flat atlas has no other owner: with its textures gone it is only
  // memory, released here rather than lost with the pointer.
  if (LightMapTexture == FlatLightMap) FreeFlatLightMap();
  LightMapTexture = nullptr;
}

void FreeLightMapTexture() {
  if (!LightMapTexture) return;
  if (LightMapTexture == FlatLightMap) {
    FreeFlatLightMap();
    return;
  }
  LightMapTexture->Free();
  delete LightMapTexture;
  LightMapTexture = nullptr;
}
