// The viewed car and the view mode as keys, menus and outside programs
// choose them.
#include "base/program_mode.h"
#include "base/config.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "race/free_view.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/session_keys.h"
#include "gfx/scene/view_mode_apply.h"
#include "vehicle/car.h"
#include "gfx/scene_choices.h"
#include "world/world.h"

void CycleViewedCar(GameSession* session, int backwards) {
  Race* race = CurrentRace;
  if (!session || !race || race->playerCount <= 0) return;
  // The player count is capped at the size of the slot array before it serves as the modulus, so
  // the index stays inside the array.
  const int n = race->playerCount < RACE_MAX_PLAYERS ? race->playerCount : RACE_MAX_PLAYERS;
  const int from = FindViewedPlayerSlot(session) < 0 ? 0 : FindViewedPlayerSlot(session);
  for (int k = 1; k <= n; ++k) {
    // The second + n keeps the index from going negative: one back from slot 0 of 8 is (-1 % 8 +
    // 8) % 8 = 7. At k = n the search is back at its start, so a lone car is still found.
    const int i = ((backwards ? from - k : from + k) % n + n) % n;
    if (race->slots[i].car) {
      SetViewedCar(session, race->slots[i].car);
      return;
    }
  }
}

void SetInCarView(GameSession* session) {
  if (session) ApplyViewMode(session, CfgDriverPosView ? 4 : 3);
}

int FindViewedPlayerSlot(const GameSession* session) {
  const Race* race = CurrentRace;
  if (!session || !race || !session->viewedCar) return -1;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].car == session->viewedCar) return i;
  return -1;
}

void ViewPlayerByIndex(int i) {
  Race* race = CurrentRace;
  if (!CurrentSession || !race || ProgramMode != MODE_NORMAL) return;
  if (i < 0 || i >= race->playerCount || i >= RACE_MAX_PLAYERS || !race->slots[i].car) return;
  SetViewedCar(CurrentSession, race->slots[i].car);
}

void ViewCar(Car* car) {
  if (CurrentSession && CurrentRace && car) SetViewedCar(CurrentSession, car);
}

uint16_t FreeViewHeading(const FloatMatrix& orientation) {
  // The arc tangent plus pi lies between 0 and 2 pi, so the scaled value stays at about 65533 or
  // below and fits 16 bits. With m1 = 0 and m4 = 1 the result is 32766.
  const float a = SimAtan2(-orientation.m[1], orientation.m[4]) + 3.14159265f;
  return static_cast<uint16_t>(static_cast<int32_t>(a * 10430.0f));
}

void EnterFreeView() {
  GameSession* session = CurrentSession;
  if (ProgramMode != MODE_NORMAL || !session || session->introMode || !CurrentView) return;
  if (Car* car = session->viewedCar) {
    // In modes 3 and 4 the camera keeps the position it already has.
    if (ViewMode <= 2) CurrentView->position = car->position;
    CurrentView->heading = FreeViewHeading(car->orientation);
  } else if (CurrentWorld) {
    FixedVec place{};
    float heading = 0.0f;
    CurrentWorld->GetStartPosition(&place, &heading, 0, 1, 1, nullptr);
    CurrentView->position = place;
    // Converting through int32_t lets a negative heading wrap to its 16-bit angle; a negative
    // float converted straight to an unsigned type is undefined.
    CurrentView->heading = static_cast<uint16_t>(static_cast<int32_t>(heading * 10430.0f));
  }
  CurrentView->fieldOfView = 0.0f;  // the free view keeps the normal projection
  session->freeView = 1;
  OpenFreeView(session->owner);
}
