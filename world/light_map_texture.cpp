#include "world/light_map_texture.h"

#include "app/command_line.h"
#include "app/config.h"
#include "gfx/light_map_atlas.h"
#include "gfx/lit_colour.h"

LightMapAtlas* LightMapTexture = nullptr;

void CreateFlatLightMapTexture() {
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) return;
  FreeLightMapTexture();
  constexpr int kSide = 8;
  auto half = [](int v) { return static_cast<uint8_t>(v / 2 > 255 ? 255 : v / 2); };
  uint8_t texels[kSide * kSide * 4];
  for (int i = 0; i < kSide * kSide; i++) {
    texels[i * 4] = half(AmbientRed);
    texels[i * 4 + 1] = half(AmbientGreen);
    texels[i * 4 + 2] = half(AmbientBlue);
    texels[i * 4 + 3] = 0;
  }
  LightMapTexture = new LightMapAtlas();
  LightMapTexture->Build(CfgUse2XTex == 0, kSide, kSide, texels, kSide, 0);
}

void ForgetLightMapTexture() { LightMapTexture = nullptr; }

void FreeLightMapTexture() {
  if (!LightMapTexture) return;
  LightMapTexture->Free();
  delete LightMapTexture;
  LightMapTexture = nullptr;
}
