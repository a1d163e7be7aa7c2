/*
 * Places the camera for the frame according to the view mode and the viewed car. Without a car it
 * looks at the start position through a track camera; the in-car modes go to UpdateCockpitCamera,
 * mode 2 tries a track camera, and the rest use the chase camera. Mode 2 also falls through to the
 * chase camera when no track camera applies. Results go to CurrentView and the game session, and
 * the outside paths end by rebuilding the camera matrix.
 */
#include "gfx/view_mode_camera.h"

#include "base/config.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/camera_cockpit.h"
#include "gfx/scene_choices.h"
#include "gfx/view_mode_chase.h"
#include "race/game_session.h"
#include "world/ground_queries.h"
#include "vehicle/car.h"
#include "world/track_path.h"
#include "world/world.h"

int TrackCamerasOnPath(const TrackPath* path) {
  if (!path || !path->nodes) return 0;
  for (int i = 0; i < path->nodeCount; ++i)
    if (path->nodes[i].camera >= 0) return 1;
  return 0;
}

namespace {

// Applies track camera `index` for the target: 1 when it names a usable
// camera object, with the game's camera index, zoom and zoom state set.
int ApplyGameTrackCamera(GameSession* game, World* world, int index, const FixedVec& target) {
  if (!world) return 0;
  // The call works on copies, so a camera that cannot be applied leaves the session's zoom and
  // zoom state untouched.
  float fov = game->zoom;
  int32_t aimed = game->zoomMode;
  if (!world->ApplyTrackCamera(&target, index, &fov, &aimed)) return 0;
  game->zoom = fov;
  game->zoomMode = aimed;
  game->cameraIndex = index;
  CurrentView->fieldOfView = fov;
  return 1;
}

}  // namespace

void UpdateViewCamera(GameSession* game) {
  if (!game || !CurrentView) return;
  // Cleared first, so that a frame without a track camera does not keep the index and field of
  // view of an earlier one.
  game->cameraIndex = -1;
  CurrentView->fieldOfView = 0.0f;
  World* world = CurrentWorld;
  Car* car = game->viewedCar;
  if (!car) {
    if (!world) return;
    FixedVec start{};
    float heading = 0.0f;
    world->GetStartPosition(&start, &heading, 0, 1, 0, nullptr);
    // 65536 is one metre in 16.16, so the point lies one metre above the ground.
    start.z = GetGroundHeight(start.x, start.y, start.z, 0) + 65536;
    ApplyGameTrackCamera(game, world, world->FindCameraForPoint(&start), start);
    UpdateCameraMatrix();
    return;
  }
  if (ViewMode == 3 || ViewMode == 4) {
    UpdateCockpitCamera(game, 0, 0);
    return;
  }
  FixedVec target = {static_cast<Fixed>(SimRound(car->viewSmoothing[0].value * 65536.0f)),
                     static_cast<Fixed>(SimRound(car->viewSmoothing[1].value * 65536.0f)),
                     static_cast<Fixed>(SimRound(car->viewSmoothing[2].value * 65536.0f))};
  if (ViewMode == 2) {
    int index = -1;
    const TrackPath* path = world ? world->currentPath : nullptr;
    const int node = car->follower.node;
    // If any node of the path names a camera, the node's own entry decides, even when it is -1;
    // the search by position serves only paths without cameras or a node out of range.
    if (path && node >= 0 && node < path->nodeCount && TrackCamerasOnPath(path)) index = path->nodes[node].camera;
    else if (world) index = world->FindCameraForPoint(&target);
    if (ApplyGameTrackCamera(game, world, index, target)) {
      game->trackFallback = 0;
      UpdateCameraMatrix();
      return;
    }
    game->trackFallback = 1;
  } else {
    target.z += static_cast<Fixed>(SimRound(CfgViewHeight * 65536.0f));
  }
  const float distance = ChaseDistance(ViewMode, CfgViewDistance);
  CurrentView->zoom = static_cast<Fixed>(SimRound(distance * 65536.0f));
  game->zoomMode = 0;
  // The return value is not needed: when the camera is nearly above the target, position and
  // direction stay as they were and the matrix is rebuilt from them.
  PlaceChaseCamera(target, distance, ChaseHeight(ViewMode, CfgViewAngle, distance), &CurrentView->position,
                   &CurrentView->dir);
  UpdateCameraMatrix();
}
