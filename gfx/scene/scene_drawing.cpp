/*
 * Draws one frame's 3D content for whatever camera is set when it is called. The order is part of
 * the design: the shadows are prepared after the cars, because drawing a car is what asks for its
 * shadow, and before the world, which takes the caster count. The Scene functions decide from
 * their arguments alone, while DrawScene and the helpers above it read the globals and the
 * session.
 */
#include "gfx/scene/scene_drawing.h"

#include <algorithm>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/scene/car_shadows.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/puffs.h"
#include "gfx/scene_choices.h"
#include "gfx/special_textures.h"
#include "race/free_view.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/session_hud.h"
#include "vehicle/car.h"
#include "world/light_scheme.h"
#include "world/model_object_record.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

// Fog of the frame from the current light scheme.
void SetSceneFog() {
  if (EngineHaze != 1) return;
  const LightScheme* scheme = CurrentWorld ? CurrentWorld->GetLightScheme() : nullptr;
  const uint32_t flags = scheme ? static_cast<uint32_t>(scheme->fogFlags) : 0u;
  if (!SceneFogOn(1, flags, ViewMode)) {
    EnableFog(0);
    return;
  }
  const Colour& c = scheme->fogColour;
  const D3DCOLOR colour = CurrentWorld ? PackColour32(c.r, c.g, c.b) : 0xFFFFFFFFu;
  SetFogRange(colour, scheme->fogStart, scheme->fogEnd);
  EnableFog(1);
}

// The path window of the viewed car's follower (0..0 without one).
PathWindow ViewedPathWindow(const GameSession* game, int mirror) {
  const World* world = CurrentWorld;
  const Car* car = game->viewedCar;
  const TrackPath* path = world ? world->currentPath : nullptr;
  if (!car || !path || !path->nodes || path->visibilityBase[0].count == 0) return PathWindow{0, 0};
  const int pos = car->follower.node;
  if (pos < 0 || pos >= path->nodeCount) return PathWindow{0, 0};
  float o = 0.0f, t = 1.0f;
  // Outside views keep o = 0 and t = 1, which opens the window both behind and ahead of the car.
  if (mirror || ViewMode >= 3) {
    const PathNode& node = path->nodes[pos];
    o = (CameraAxes.m[6] * node.direction[0] + CameraAxes.m[7] * node.direction[1] +
         CameraAxes.m[8] * node.direction[2]) / 65536.0f;
    const float fov = WideScreen ? CfgWideFOV : CfgDriverFOV;
    // Half the field of view in radians: 90 degrees gives pi / 4, the fixed angle used for the
    // mirror.
    t = mirror ? SimSin(kPi / 4.0f) : SimSin(fov * kPi / 360.0f);
  }
  return ScenePathWindow(pos, path->nodeCount, mirror, o, t);
}
}  // namespace

PathWindow ScenePathWindow(int pos, int u, int mirror, float o, float t) {
  if (u <= 0) return PathWindow{0, 0};
  const int m = mirror ? 18 : 36;
  PathWindow w;
  // Adding u a second time is needed because % keeps the sign: with u = 20, pos = 5 and m = 36 the
  // remainder is -11, which becomes 9. On a longer path, u = 100 and pos = 5 give 69..42, so first
  // may be greater than last and the window runs through node 0.
  w.first = t <= o ? pos : (((u + pos - m) % u) + u) % u;
  w.last = o > -t ? (pos + m + 1) % u : (pos + 1) % u;
  return w;
}

int SceneCarDrawMode(const Car* car, const Car* viewed, int mirror, int freeCamera, int viewMode, int inCarDrawMode) {
  if (!car) return -1;
  // Tested before the mirror, so with the free camera the viewed car is drawn like the others.
  if (car != viewed || freeCamera) return 2;
  if (mirror) return -1;
  if (viewMode <= 2) return 2;
  if (viewMode == 3) return 1;
  return inCarDrawMode;
}

int SceneVisibilityPlane(int viewMode, int mirror, int trackCameraActive) {
  if (mirror || viewMode >= 3) return 0;
  if (viewMode == 0) return 1;
  if (viewMode == 2 && trackCameraActive) return 2;
  return -1;
}

void DrawScene(GameSession* game, int mirror) {
  if (!game || !CurrentView) return;
  SetSceneFog();
  UpdatePlateTextures();

  // The scale is changed only for the cars and put back before the world is drawn. A scale of 3
  // with a factor of 0.25 gives 12, capped to 10.
  const float lodScale = LodScale;
  if (CarLodFactor > 0.0f) LodScale /= CarLodFactor;
  LodScale = std::min(LodScale, 10.0f);
  if (Race* race = CurrentRace) {
    const int n = std::min<int>(race->playerCount, RACE_MAX_PLAYERS);
    for (int i = 0; i < n; ++i) {
      Car* car = race->slots[i].car;
      const int mode = SceneCarDrawMode(car, game->viewedCar, mirror, game->freeView, ViewMode, game->inCarDrawMode);
      if (mode >= 0) car->Draw(mode);
    }
  }
  LodScale = lodScale;

  World* world = CurrentWorld;
  if (!world) {
    DrawPuffs();
    return;
  }
  const PathWindow window = game->freeView ? PathWindow{0, 0} : ViewedPathWindow(game, mirror);
  int shadowCount = kShadowCasters;
  if (CfgShadowMode > 0) PrepareCarShadows(game, mirror, &shadowCount);

  const uint8_t* plane = nullptr;
  const Car* viewed = game->viewedCar;
  const TrackPath* path = world->currentPath;
  if (!game->freeView && viewed && path && viewed->follower.node >= 0) {
    // The plane stays null when the view has none or the path holds no data for it.
    const int k = SceneVisibilityPlane(ViewMode, mirror, game->cameraIndex >= 0);
    if (k >= 0 && path->visibilityBase[k].count > 0) plane = viewed->follower.planes[k];
  }
  int bit = 0;
  // The free camera brings its own plane together with the bit that selects its lane.
  if (game->freeView && ViewVisibilityPlane) plane = ViewVisibilityPlane, bit = ViewVisibilityLane;
  world->Draw(plane, bit, game->freeView ? kShadowCasters : shadowCount, window.first, window.last);

  for (int i = 0; i < world->bodyCount && world->bodies; ++i) {
    ModelObject* object = world->bodies[i];
    if (object && object->body && object->moved && !object->retired) object->DrawBody();
  }
  // The puffs are blended, so they come after everything that should show through them.
  DrawPuffs();
}
