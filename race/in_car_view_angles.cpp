/*
 * Switches the in-car look between the driver's own heading and three held smooth moves, ordered
 * heading, pitch, roll. The held flag decides which source GetInCarViewAngles reads. Holding seeds
 * the moves from that same reading, so the view does not jump, and releasing clears them.
 */
#include "race/in_car_view_angles.h"

#include <algorithm>

#include "base/sim_math.h"
#include "gfx/scene_choices.h"
#include "race/game_session.h"

namespace {

constexpr float kHalfPi = kPi / 2.0f;

bool InCarView(const GameSession* session) { return session && ViewMode > 2; }

}  // namespace

void ReleaseInCarViewAngles(GameSession* session) {
  if (!InCarView(session)) return;
  session->viewAnglesHeld = 0;
  for (int k = 0; k < 3; ++k) {
    session->viewAngles[k] = 0.0f;
    session->angleMoves[k] = SmoothValue{};
  }
}

void HoldInCarViewAngles(GameSession* session) {
  if (!InCarView(session)) return;
  float now[3];
  // Read before the loop clears the moves, since angles that are already held come from those very
  // moves.
  GetInCarViewAngles(session, now);
  for (int k = 0; k < 3; ++k) {
    session->angleMoves[k] = SmoothValue{};
    session->angleMoves[k].value = session->angleMoves[k].target = now[k];
    session->viewAngles[k] = now[k];
  }
  session->viewAnglesHeld = 1;
}

void MoveInCarViewAngles(GameSession* session, float heading, float pitch, float roll, float seconds) {
  if (!InCarView(session)) return;
  // Without the hold the flag would stay 0, and GetInCarViewAngles would go on ignoring the moves
  // started below.
  if (!session->viewAnglesHeld) HoldInCarViewAngles(session);
  const float targets[3] = {std::clamp(heading, -kPi, kPi), std::clamp(pitch, -kHalfPi, kHalfPi),
                            std::clamp(roll, -kHalfPi, kHalfPi)};
  for (int k = 0; k < 3; ++k) StartSmoothMove(&session->angleMoves[k], targets[k], seconds);
}

void GetInCarViewAngles(const GameSession* session, float angles[3]) {
  angles[0] = angles[1] = angles[2] = 0.0f;
  if (!InCarView(session)) return;
  if (session->viewAnglesHeld) {
    for (int k = 0; k < 3; ++k) angles[k] = session->angleMoves[k].value;
  } else {
    angles[0] = session->lookHeading;
  }
}
