#include "world/light_map_texture.h"

#include "app/command_line.h"
#include "base/config.h"
#include "gfx/light_map_atlas.h"
#include "gfx/lit_colour.h"
#include "world/track_path.h"
#include "world/world.h"

LightMapAtlas* LightMapTexture = nullptr;

namespace {

// The atlas made here: the flat default or the loaded track's. Deleting
// it after the device released every texture deletes none twice (the
// atlas skips textures the cache no longer holds).
LightMapAtlas* MadeLightMap = nullptr;

void FreeMadeLightMap() {
  if (!MadeLightMap) return;
  if (LightMapTexture == MadeLightMap) LightMapTexture = nullptr;
  MadeLightMap->Free();
  delete MadeLightMap;
  MadeLightMap = nullptr;
}

// The selected configuration's light map for the selected scheme, or null
// when it has none (a map without its 8-byte cells counts as none).
const PathLightMap* SelectedLightMap() {
  const World* w = CurrentWorld;
  if (!w || !w->pathWithNodes || w->scheme < 0 || w->scheme >= w->pathWithNodes->lightMapCount) return nullptr;
  const PathLightMap& m = w->pathWithNodes->lightMaps[w->scheme];
  if (m.width <= 0 || m.height <= 0 || !m.texels || !m.extra) return nullptr;
  return &m;
}

}  // namespace

bool HasSelectedLightMap() { return SelectedLightMap() != nullptr; }

int CreateLightMapTexture() {
  const PathLightMap* map = SelectedLightMap();
  if (!map) {
    CreateFlatLightMapTexture();
    return LightMapTexture ? 1 : 0;
  }
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) return 0;
  FreeMadeLightMap();
  MadeLightMap = new LightMapAtlas();
  const int made = MadeLightMap->Build(CfgUse2XTex == 0, map->width, map->height,
                                       reinterpret_cast<const uint8_t*>(map->texels), LIGHT_MAP_TEXTURE_SIZE,
                                       LIGHT_MAP_OVERLAP);
  LightMapTexture = MadeLightMap;
  return made;
}

void CreateFlatLightMapTexture() {
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) return;
  FreeMadeLightMap();
  constexpr int kSide = 8;
  auto half = [](int v) { return static_cast<uint8_t>(v / 2 > 255 ? 255 : v / 2); };
  uint8_t texels[kSide * kSide * 4];
  for (int i = 0; i < kSide * kSide; i++) {
    texels[i * 4] = half(AmbientRed);
    texels[i * 4 + 1] = half(AmbientGreen);
    texels[i * 4 + 2] = half(AmbientBlue);
    texels[i * 4 + 3] = 0;
  }
  MadeLightMap = new LightMapAtlas();
  MadeLightMap->Build(CfgUse2XTex == 0, kSide, kSide, texels, kSide, 0);
  LightMapTexture = MadeLightMap;
}

void ForgetLightMapTexture() {
  // With its textures gone the atlas is only memory, released here rather
  // than lost with the pointer.
  if (LightMapTexture == MadeLightMap) FreeMadeLightMap();
  LightMapTexture = nullptr;
}

void FreeLightMapTexture() {
  if (!LightMapTexture) return;
  if (LightMapTexture == MadeLightMap) {
    FreeMadeLightMap();
    return;
  }
  LightMapTexture->Free();
  delete LightMapTexture;
  LightMapTexture = nullptr;
}
