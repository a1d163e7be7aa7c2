// Applying the selected light scheme: the sky, then the sun's direction
// for the shadow projection.
#include <cmath>

#include "world/world.h"

void World::ApplyLightScheme(int) {
  LoadSky();
  const LightScheme* s = GetLightScheme();
  if (!s) return;
  sunCos = std::cos(s->sunHeading);
  sunSin = std::sin(s->sunHeading);
  distanceRatio = nearDistance != 0.0f ? farDistance / nearDistance : 0.0f;
}
