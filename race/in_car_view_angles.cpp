#include "race/in_car_view_angles.h"

#include "gfx/scene_choices.h"
#include "race/game_session.h"

void ReleaseInCarViewAngles(GameSession* session) {
  if (!session || ViewMode <= 2) return;
  session->viewAnglesHeld = 0;
  for (int k = 0; k < 3; ++k) {
    session->viewAngles[k] = 0.0f;
    session->angleMoves[k] = SmoothValue{};
  }
}
