// Applying the selected light scheme: the sky, the view's light colours and
// sun, the environment-map values, the fog and the light map.
#include <algorithm>
#include <cmath>

#include "base/program_mode.h"
#include "gfx/camera.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/light_setup.h"
#include "gfx/object_globals.h"
#include "world/light_map_texture.h"
#include "world/world.h"

namespace {

// A colour scaled by a level, each channel cut to 0..255.
Colour Scaled(const Colour& c, float level) {
  auto channel = [level](uint8_t v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(static_cast<float>(v) * level), 0, 255));
  };
  return Colour{channel(c.r), channel(c.g), channel(c.b), c.flags};
}

Fixed ToFixed(double v) { return static_cast<Fixed>(std::lround(v * 65536.0)); }

}  // namespace

Colour RoadColour(const Colour& p, const Colour& skyLight, const Colour& ambientLight, int32_t lightFactor) {
  auto channel = [lightFactor](int pc, int sky, int ambient) {
    const int64_t s = sky * 255 / 200;
    const int64_t value = (pc * s + ((static_cast<int64_t>(pc) * ambient * lightFactor) >> 16)) >> 8;
    return static_cast<uint8_t>(std::min<int64_t>(255, value));
  };
  return Colour{channel(p.r, skyLight.r, ambientLight.r), channel(p.g, skyLight.g, ambientLight.g),
                channel(p.b, skyLight.b, ambientLight.b), 0};
}

void World::ApplyLightScheme(int recreateLightMap) {
  LoadSky();
  const LightScheme* s = GetLightScheme();
  if (!s) return;
  const Colour ambientLight = Scaled(s->ambientColour, s->ambientLevel);
  const Colour skyLight = Scaled(s->skyColour, s->skyLevel);
  // The sun for the shadow projection and the sky's environment map.
  sunCos = std::cos(s->sunHeading);
  sunSin = std::sin(s->sunHeading);
  distanceRatio = nearDistance != 0.0f ? farDistance / nearDistance : 0.0f;
  EnvMapSU = WorldSkyMapCos = sunCos;
  EnvMapSV = WorldSkyMapSin = sunSin;
  EnvMapDepth = WorldSkyHeightFactor = distanceRatio;
  const double ce = std::cos(s->sunElevation);
  sunDirection = {ToFixed(-ce * std::sin(s->sunHeading)), ToFixed(ce * std::cos(s->sunHeading)),
                  ToFixed(std::sin(s->sunElevation))};
  // The road's colour under this light: the first texture's first palette
  // colour lit by the sky and the ambient light.
  const Colour first = textures.count > 0 && textures.records[0].paletteCount > 0 ? textures.records[0].palette[0]
                                                                                   : Colour{255, 255, 255, 0};
  roadColour = RoadColour(first, skyLight, ambientLight, ROAD_LIGHT_FACTOR);
  // The view: the ambient light lights from below, the sky light from
  // above (the hemisphere of the lit colours), the second colour at the
  // horizon, the scheme's value and the sun.
  if (Camera* view = CurrentView) {
    view->groundColour = ambientLight;
    view->skyHighColour = skyLight;
    view->skyLowColour = s->colour2;
    view->lightSchemeValue = s->viewValue;
    view->sunDirection = sunDirection;
    UpdateLightColours();
  }
  if (ProgramMode >= MODE_NOGFX) return;
  // Fog in the scheme's colour over its range, on when its flag says so.
  SetFogRange(0xFF000000u | (uint32_t{s->fogColour.r} << 16) | (uint32_t{s->fogColour.g} << 8) | s->fogColour.b,
              s->fogStart, s->fogEnd);
  if (FogColourMode == 0) FogColourMode = 1;
  EnableFog(s->fogFlags & 1);
  if (recreateLightMap && !HasSelectedLightMap()) {
    FreeLightMapTexture();
    CreateLightMapTexture();
  }
}
