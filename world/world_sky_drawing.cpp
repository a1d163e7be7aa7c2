#include "world/world_sky_drawing.h"

#include <cstdint>

#include "gfx/colour.h"
#include "gfx/sky_drawing.h"
#include "world/light_scheme.h"
#include "world/world.h"

void DrawSky(const LightScheme* scheme) {
  SkyInputs sky = {};
  const World* w = CurrentWorld;
  sky.skyMaterial = w ? w->skyMaterial : nullptr;
  sky.visibility = w ? w->farDistance : 8192.0f;
  // The world keeps no dome height of its own: a flat dome a quarter as
  // high as it is wide.
  sky.domeHeight = sky.visibility * 0.25f;
  sky.rotation = 0.0f;
  if (scheme) {
    sky.schemeFlags = static_cast<uint32_t>(scheme->fogFlags);
    sky.fogColour = PackColour32(scheme->fogColour.r, scheme->fogColour.g, scheme->fogColour.b);
  }
  DrawSkyWith(sky);
}

void DrawWorldSky() {
  if (!CurrentWorld) return;
  DrawSky(CurrentWorld->GetLightScheme());
}
