/*
 * Keeps the viewed car, places the camera in CurrentView from its position and draws the world
 * with the race's cars. ViewMode steers both halves: from 3 up the eye sits in the car and that
 * car is left out of the scene, below 3 a chase camera looks at a raised target. SetViewedCar has
 * to name a car first, since without one the camera stays where it was.
 */
#include "race/session_view_pending.h"

#include "app/config.h"
#include "app/sim_math.h"
#include "gfx/camera.h"
#include "gfx/engine/engine_device.h"
#include "gfx/scene_choices.h"
#include "gfx/view_mode_chase.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/viewed_car.h"
#include "vehicle/car.h"
#include "world/world.h"

void SetViewedCar(GameSession* session, Car* car) {
  if (!session) return;
  session->viewedCar = car;
  ViewedCar = car;
}

void ApplyViewMode(GameSession* session, int mode) {
  if (session && mode >= 0 && mode <= 4) ViewMode = mode;
}

void UpdateViewCamera(GameSession* session) {
  if (!session || !session->viewedCar || !CurrentView) return;
  if (ViewMode >= 3) {
    UpdateCockpitCamera(session, 0, 0);
    return;
  }
  const Car& car = *session->viewedCar;
  // Positions count 65536 to the metre, so a CfgViewHeight of 0.5 raises the target by 32768.
  const FixedVec target = {car.position.x, car.position.y, car.position.z + SimRound(CfgViewHeight * 65536.0f)};
  const float distance = ChaseDistance(ViewMode, CfgViewDistance);
  PlaceChaseCamera(target, distance, ChaseHeight(ViewMode, CfgViewAngle, distance), &CurrentView->position,
                   &CurrentView->dir);
  UpdateCameraMatrix();
}

void UpdateCockpitCamera(GameSession* session, int, int rear) {
  if (!session || !session->viewedCar || !CurrentView) return;
  const Car& car = *session->viewedCar;
  const float* m = car.orientation.m;
  const float back = rear ? -1.0f : 1.0f;  // dir points from the view back to the eye
  CurrentView->position = {car.position.x, car.position.y, car.position.z + 72090};  // 1.1 m up
  // The direction is the matrix column m[1], m[4], m[7], negated for the forward view and taken as
  // it is for the mirror.
  CurrentView->dir = {SimRound(-back * m[1] * 65536.0f), SimRound(-back * m[4] * 65536.0f),
                      SimRound(-back * m[7] * 65536.0f)};
  UpdateCameraMatrix();
}

void DrawScene(GameSession* session, int mirror) {
  if (!session) return;
  if (CurrentWorld && !CurrentWorld->IsLoading()) CurrentWorld->Draw(nullptr, 0, 0, 0, 0);
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* car = race->slots[i].car;
    if (!car) continue;
    if (car == session->viewedCar && (mirror || ViewMode >= 3)) continue;
    car->Draw(2);
  }
}
