/*
 * Changes the viewed car or the view mode and brings the state that depends on them into line.
 * Both paths end in UpdateViewedCar, which reads ViewMode and the session's car, so these must be
 * stored before it is called.
 */
#include "gfx/scene/view_mode_apply.h"

#include <cctype>

#include "base/program_mode.h"
#include "gfx/camera.h"
#include "gfx/display_mode_push.h"
#include "gfx/engine/engine_device.h"
#include "gfx/scene_choices.h"
#include "gfx/special_textures.h"
#include "gfx/view_mode_camera_views.h"
#include "race/game_session.h"
#include "race/in_car_view_angles.h"
#include "race/viewed_car.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {
bool SameCode(const char* a, const char* b) {
  for (int i = 0; i < 2; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

void SetViewedCar(GameSession* game, Car* car) {
  if (!game) return;
  game->viewedCar = car;
  ViewedCar = car;
  UpdateViewedCar(game);
}

void UpdateViewedCar(GameSession* game) {
  if (!game || !game->viewedCar) return;
  Car* car = game->viewedCar;
  // The views are loaded again only when the car code differs.
  if ((ViewMode == 3 || ViewMode == 4) && (!HaveCameraViews() || !SameCode(car->carCode, CameraViewsCode)))
    LoadCameraViews(car->carCode);
  if (ViewMode == 0 && CurrentView) {
    // The second column of the orientation is the car's forward axis.
    const float fx = car->orientation.m[1], fy = car->orientation.m[4];
    // Starts view 0 up to 1 m behind the car, at the car's own height.
    CurrentView->position.x = car->position.x - static_cast<Fixed>(fx * 65536.0f);
    CurrentView->position.y = car->position.y - static_cast<Fixed>(fy * 65536.0f);
    CurrentView->position.z = car->position.z;
  }
}

void ApplyViewMode(GameSession* game, int mode) {
  if (!game || mode < 0 || mode > 4) return;
  // Choosing the current in-car view again keeps its held angles.
  if (!(mode == ViewMode && mode >= 3)) ReleaseInCarViewAngles(game);
  // Tests the old mode, so it must come before the assignment; going from 3 to 4 pops once and
  // pushes once, keeping the two balanced.
  if (ViewMode >= 3) PopDisplayModeUnderOverlay();
  ViewMode = mode;
  if (mode >= 3) PushDisplayModeUnderOverlay(3);
  UpdateViewedCar(game);
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE || !EngineDevice) return;
  uint32_t sky = 0xFF000000u;
  if (CurrentWorld && CurrentView) {
    const Colour& c = CurrentView->skyHighColour;
    sky |= (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
  }
  // Read before the clears, so that a scene under way is begun again after them.
  const int begun = SceneBegun;
  ClearMirrorTexture(sky);
  ClearClockTexture(0xFF000000u);
  if (begun) BeginScene();
}
