/*
 * Turns the viewed car's pose and the frame's look input into the eye position and camera axes
 * used for drawing. UpdateCockpitCamera asks CockpitLookAngles for the angles first, because
 * CockpitEyePoint leans the eye by the heading. The work is done in floats in car axes and
 * converted to 16.16 only when stored in CurrentView and CameraAxes. Smooth moves and tracker
 * counters persist in the GameSession; the rear view skips the look step, so drawing the mirror
 * does not advance them.
 */
#include "gfx/scene/camera_cockpit.h"

#include <algorithm>
#include <cmath>

#include "base/config.h"
#include "input/control_bindings.h"
#include "base/debug_log.h"
#include "base/game_clock.h"
#include "input/head_tracking.h"
#include "base/sim_math.h"
#include "ui/key_state.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/scene_choices.h"
#include "gfx/view_mode_camera_views.h"
#include "race/game_session.h"
#include "race/local_controls.h"
#include "vehicle/car.h"

int32_t ViewPointIndex = 0;

namespace {
constexpr uint16_t kStaleFrames = 30;

// out = a x b, both 3 x 3 row-major.
FloatMatrix Mul(const FloatMatrix& a, const FloatMatrix& b) {
  FloatMatrix out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      out.m[r * 3 + c] = a.m[r * 3] * b.m[c] + a.m[r * 3 + 1] * b.m[3 + c] + a.m[r * 3 + 2] * b.m[6 + c];
  return out;
}
// The columns are the turned axes: a positive angle takes forward (0, 1, 0) to (-sin a, cos a, 0),
// which is to the left since x points right.
FloatMatrix RotZ(float a) {
  const float c = SimCos(a), s = SimSin(a);
  return FloatMatrix{{c, -s, 0, s, c, 0, 0, 0, 1}};
}
// A positive angle takes forward to (0, cos a, sin a), so it looks up.
FloatMatrix RotX(float a) {
  const float c = SimCos(a), s = SimSin(a);
  return FloatMatrix{{1, 0, 0, 0, c, -s, 0, s, c}};
}
// A positive angle takes right to (cos a, 0, -sin a), so the right side drops.
FloatMatrix RotY(float a) {
  const float c = SimCos(a), s = SimSin(a);
  return FloatMatrix{{c, 0, s, 0, 1, 0, -s, 0, c}};
}
Fixed ToFixed(float v) { return static_cast<Fixed>(SimRound(v * 65536.0f)); }
float Curve(float x) { return ApplyResponseCurve(std::clamp(x, -1.0f, 1.0f), CfgSteerLookReduce); }

// The look axes: LOOK alone turns the heading away from its base; with
// LOOK P or LOOK R bound too, the three axes give heading, pitch and roll.
void LookAxes(const GameSession* game, LookAngles* look) {
  if (Bindings.axis[AXIS_FN_LOOK_HEADING] == AXIS_NONE) return;
  if (Bindings.axis[AXIS_FN_LOOK_PITCH] == AXIS_NONE && Bindings.axis[AXIS_FN_LOOK_ROLL] == AXIS_NONE) {
    // A deflection of 0.01 or less leaves the heading the caller has set.
    if (std::fabs(Bindings.lookHeading) > 0.01f)
      look->heading = kPi * std::clamp(game->lookHeading - Bindings.lookHeading, -1.0f, 1.0f);
    return;
  }
  // These replace the caller's heading and base pitch instead of adding to them, so centred axes
  // look straight ahead. A heading axis of -0.5 gives pi / 2, a quarter turn to the left.
  look->heading = kPi * std::clamp(-Bindings.lookHeading, -1.0f, 1.0f);
  look->pitch = kPi / 2.0f * std::clamp(-Bindings.lookPitch, -1.0f, 1.0f);
  look->roll = kPi / 2.0f * std::clamp(-Bindings.lookRoll, -1.0f, 1.0f);
}
}  // namespace

int HeadTrackerLook(const HeadTrackerData& data, uint16_t* lastFrame, uint16_t* stale, LookAngles* look) {
  // Up to 29 repeats of a frame still return its angles; the 30th gives up. After a bad status the
  // counter stays at the limit until a frame with a new signature arrives.
  if (data.status != 0) *stale = kStaleFrames;
  else if (data.frame == *lastFrame) *stale = static_cast<uint16_t>(std::min<int>(*stale + 1, kStaleFrames));
  else {
    *lastFrame = data.frame;
    *stale = 0;
  }
  if (*stale >= kStaleFrames) return 0;
  look->heading = kPi * std::clamp(data.yaw / 16383.0f, -1.0f, 1.0f);
  // The limits are about 24 degrees down and 90 degrees up.
  look->pitch = kPi * std::clamp(-data.pitch / 16383.0f, -0.133f, 0.5f);
  look->roll = 0.0f;
  return 1;
}

LookAngles CockpitLookAngles(GameSession* game, float basePitch) {
  LookAngles look{0.0f, basePitch, 0.0f};
  // Held angles win over every "Steer Look" setting, and this is where their smooth moves advance,
  // so a second call in a frame would move them twice.
  if (game->viewAnglesHeld) {
    const float dt = FrameMs / 1000.0f;
    for (int k = 0; k < 3; ++k) {
      StepSmoothValue(&game->angleMoves[k], dt);
      game->viewAngles[k] = game->angleMoves[k].value;
    }
    return LookAngles{game->angleMoves[0].value, game->angleMoves[1].value, game->angleMoves[2].value};
  }
  look.heading = game->lookHeading;
  // The fallback of 1 keeps the mouse formulas from dividing by zero.
  const float w = ScreenWidth > 0 ? static_cast<float>(ScreenWidth) : 1.0f;
  const float h = ScreenHeight > 0 ? static_cast<float>(ScreenHeight) : 1.0f;
  const bool mouseLook = game->cursorHidden != 0;
  switch (CfgSteerLook) {
    case 3:
      if (mouseLook) look.pitch = kPi / 8.0f * Curve(-(Mouse.y - h / 2.0f) * 2.0f / h * CfgSteerLookAmount);
      [[fallthrough]];
    case 2:
      // On a screen 1920 wide, a mouse at x = 1440 gives -0.5 times the look amount; the sign is
      // turned because positive headings look left.
      if (mouseLook) look.heading = kPi * Curve(-(Mouse.x - w / 2.0f) * 2.0f / w * CfgSteerLookAmount) + game->lookHeading;
      break;
    case 0: {
      // While the tracker state is 0 the look axes are not read, even when the data is stale or
      // the read fails; the look then keeps its base values.
      if (HeadTrackerState == 0) {
        HeadTrackerData data{};
        if (GetHeadTrackerData(&data) != 0) {
          WriteDebugLog("TrackIR : could not get data");
          UnloadHeadTracker();
        } else if (HeadTrackerLook(data, &game->trackerFrame, &game->trackerStale, &look)) {
          game->trackerData[0] = data.yaw;
          game->trackerData[1] = data.pitch;
          game->trackerData[2] = data.roll;
        }
        break;
      }
      LookAxes(game, &look);
      break;
    }
    default:
      break;
  }
  return look;
}

FloatVec CockpitEyePoint(GameSession* game, int k, int rear, float heading, float lookFactor) {
  Car* car = game->viewedCar;
  // Extra view points return here, without lean or mirror offset and with the in-car draw mode
  // unchanged. The caller has already limited k to the car's view points.
  if (k > 0) return car->viewPoints[k - 1];
  FloatVec e{0.0f, 0.0f, 0.0f};
  car->LoadOccupantAnims();
  if (car->driverFigure >= 0) {
    // View 4 starts from the fixed driver position, so the driver's animation does not move the
    // custom eye.
    if (CfgDisableAnimView || ViewMode == 4 || !car->driverPose) e = car->driverPosition;
    else car->PoseDriver(&e);
  }
  // The car's own eye offset is none: the eye point above is the definition's.
  if (rear) {
    e.x = 0.0f;
    e.y += 1.0f;
    e.z += 0.1f;
  } else if (ViewMode == 4) {
    e.x = CameraViews.customEyeX;
    e.y += CameraViews.customEyeForward;
    e.z += CameraViews.customEyeHeight;
    const int kind = CameraViews.customViewKind;
    const float centre = car->centre.y;
    // The last two cases ask whether the eye lies inside the hull with 0.2 m to spare: with a half
    // width of 0.9 m, x must be within 0.7 m of the middle.
    if (kind < 2 || (kind == 3 && game->lookDir != LOOK_AHEAD)) game->inCarDrawMode = 0;
    else if (std::fabs(e.x) < car->halfWidth - 0.2f && e.y > centre - car->rearExtent + 0.2f &&
             e.y < centre + car->frontExtent - 0.2f)
      game->inCarDrawMode = 3;
    else game->inCarDrawMode = 2;
  } else {
    // Leans the eye towards the side looked at: a heading of pi / 2 moves it about 0.06 m left.
    e.x -= heading * 0.04f;
    const float fov = FovScale > 0.0f ? FovScale : 1.0f;
    // Looking ahead adds nothing; at a scale of 1 and a heading of pi / 2 the eye moves 0.15 x 0.5
    // = 0.075 m forward.
    e.y += (0.25f / fov - 0.1f) * (1.0f - lookFactor);
    e.z += 0.01f;
  }
  return e;
}

void UpdateCockpitCamera(GameSession* game, int, int rear) {
  if (!game || !game->viewedCar || !CurrentView) return;
  Car* car = game->viewedCar;
  FloatMatrix head;
  // c weights the g-force shift: 1 looking ahead, 0.5 at a quarter turn, 0 looking back. It stays
  // 0 in the mirror.
  float c = 0.0f, heading = 0.0f;
  if (rear) {
    head = Mul(car->orientation, RotZ(kPi));
  } else {
    FloatMatrix m = car->orientation;
    const float basePitch = ViewMode == 4 ? CameraViews.customViewPitch : CameraViews.driverViewPitch;
    if (CfgTiltPerG > 0.001f) m = Mul(m, RotX(CfgTiltPerG * car->gForce.y * (kPi / 180.0f)));
    const LookAngles look = CockpitLookAngles(game, basePitch);
    game->viewAngles[0] = look.heading;
    game->viewAngles[1] = look.pitch;
    game->viewAngles[2] = look.roll;
    // The order matters: heading turns about the car's up axis, pitch about the right axis so
    // turned, and roll about the final line of sight.
    head = Mul(Mul(Mul(m, RotZ(look.heading)), RotX(look.pitch)), RotY(look.roll));
    heading = look.heading;
    c = 1.0f - std::fabs(heading) / kPi;
  }
  int k = ViewPointIndex;
  // The reset is written back to ViewPointIndex, so a choice the new car lacks is not restored by
  // a later car.
  if (k < 0 || k > car->viewCount || k > CAR_VIEW_POINTS) k = ViewPointIndex = 0;
  CurrentView->zoom = 65536;
  CurrentView->position = car->position;
  FloatVec e = CockpitEyePoint(game, k, rear, heading, c);
  e.x -= car->centre.x + c * CfgRightShift * car->gForce.x;
  // The shift is against the g-force: looking ahead, a forward g of 1 with a shift of 0.05 moves
  // the eye 0.05 m back.
  e.y -= car->centre.y + c * CfgForwardShift * car->gForce.y;
  e.z -= car->centre.z + c * CfgVerticalShift * car->gForce.z;
  // The eye offset goes through the car's own orientation, not the head's, so turning the head
  // does not swing the eye around the car.
  const FloatMatrix& m = car->orientation;
  CurrentView->position.x += ToFixed(m.m[0] * e.x + m.m[1] * e.y + m.m[2] * e.z);
  CurrentView->position.y += ToFixed(m.m[3] * e.x + m.m[4] * e.y + m.m[5] * e.z);
  CurrentView->position.z += ToFixed(m.m[6] * e.x + m.m[7] * e.y + m.m[8] * e.z);
  // Rows: right (column 0), up (column 2), forward (column 1).
  const int columns[3] = {0, 2, 1};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) CameraAxes.m[r * 3 + i] = ToFixed(head.m[i * 3 + columns[r]]);
  CurrentView->dir = {-CameraAxes.m[6], -CameraAxes.m[7], -CameraAxes.m[8]};
  SetFullViewport();
}
