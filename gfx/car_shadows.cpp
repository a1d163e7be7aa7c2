/*
 * Collects the cars that ask for a shadow into ShadowCasters and renders them in one call. Casters
 * are filled from index 0 without gaps, because the index advances only when FillCarCaster returns
 * 1. For a mirror view the open scene is closed around the rendering and then reopened on the
 * mirror texture.
 */
#include "gfx/car_shadows.h"

#include <algorithm>

#include "base/config.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "gfx/projected_shadow.h"
#include "gfx/special_textures.h"
#include "race/game_session.h"
#include "world/ground_queries.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "world/world_object_mesh.h"

namespace {
// Fills caster n from the car's shadow request; 0 when it asks for none.
int FillCarCaster(Car* car, int n) {
  // The second request wins over the first, and the choice also selects the light position.
  const int k = car->shadowRequest[1] ? 1 : car->shadowRequest[0] ? 0 : -1;
  if (k < 0 || !car->carMesh) return 0;
  ShadowCaster& caster = ShadowCasters[n];
  caster = ShadowCaster{};
  // Caster n owns bit n of shadowMask, so one object can be marked for several casters.
  const uint32_t bit = 1u << n;
  for (int j = 0; j < car->nearbyCount && j < CAR_NEARBY_MAX; ++j) {
    WorldObject* object = car->nearby[j];
    if (object && object->HasMesh()) static_cast<MeshWorldObject*>(object)->shadowMask |= bit;
  }
  const FixedVec& light = car->shadowPosition[k];
  caster.lightX = light.x / 65536.0f;
  caster.lightY = light.y / 65536.0f;
  caster.lightZ = light.z / 65536.0f;
  caster.groundHeight = GetGroundHeight(car->position.x, car->position.y, car->position.z, 1) / 65536.0f;
  caster.meshes.push_back(car->carMesh);
  caster.groups.push_back(car->shadowLevel);
  caster.red = Palette[0].r;
  caster.green = Palette[0].g;
  caster.blue = Palette[0].b;
  return 1;
}
}  // namespace

void PrepareCarShadows(GameSession* game, int mirror, int* count) {
  int n = 0;
  if (Race* race = CurrentRace) {
    const int players = std::min<int>(race->playerCount, RACE_MAX_PLAYERS);
    for (int i = 0; i < players && n < kShadowCasters; ++i) {
      Car* car = race->slots[i].car;
      // The mirror pass leaves out the car being viewed from.
      if (!car || (mirror && game && car == game->viewedCar)) continue;
      n += FillCarCaster(car, n);
    }
  }
  if (count) *count = n;
  if (mirror) EndScene();
  if (n > 0) RenderShadows(n, 1, CfgShadowMode == 1 ? 32 : 64);
  if (mirror) {
    // The mirror is made the render target again before its scene resumes.
    if (MirrorTexture) SetRenderTargetTexture(MirrorTexture, 1);
    BeginScene();
  }
}
