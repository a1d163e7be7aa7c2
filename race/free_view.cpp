/*
 * Runs the free camera as a child screen of the session. Input and per-frame updates take the
 * user's moves and a waiting controller request, while FreeViewStep carries the camera along in 10
 * ms steps; they share CurrentView->position, and movedByUser tells the steps that it was changed
 * by hand. Confining corrects the position before the camera motion is aimed at it. Two followers
 * track the camera along the path, one for the limits and one for the visibility lists. Closing
 * gives back the frame hook, display mode and projection that were replaced.
 */
#include "race/free_view.h"

#include <cmath>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "gfx/camera_motion.h"
#include "gfx/display_mode_push.h"
#include "race/game_session.h"
#include "race/free_view_panel.h"
#include "race/layout_editor.h"
#include "race/layout_files.h"
#include "race/session_keys.h"
#include "race/viewed_car.h"
#include "race/votes.h"
#include "sound/sound_samples.h"
#include "ui/button_list.h"
#include "ui/chat_entry.h"
#include "ui/interface_drawing.h"
#include "ui/key_state.h"
#include "vehicle/car.h"
#include "world/follower.h"
#include "world/ground_queries.h"
#include "world/world.h"
#include "world/world_object.h"

float FreeViewHeight = 2.6f;
float LowSpeedFree = 40.0f, LowSpeedFollow = 5.0f, HighSpeedFree = 120.0f, HighSpeedFollow = 15.0f;
int32_t FreeViewMode = 2;
const uint8_t* ViewVisibilityPlane = nullptr;
int32_t ViewVisibilityLane = 0;
FreeViewScreen* FreeViewScreenPtr = nullptr;

namespace {

constexpr Fixed kMetre = 65536;
// Angles count 65536 to a full turn: 12 * 65536 / 360 = 2184.5, rounded to 2185.
constexpr int16_t kLowPitch = 2185;    // 12 degrees
constexpr int16_t kHighPitch = 15474;  // 85 degrees

bool Following() { return (CfgScreenOptions & SO_FOLLOW_CAR) != 0; }

// Distance of p past the node along its direction: negative before the node, positive beyond it.
float Along(const FixedVec& p, const PathNode& n) {
  return static_cast<float>((double(p.x) - n.centre.x) / kMetre * n.direction[0] +
                            (double(p.y) - n.centre.y) / kMetre * n.direction[1]);
}

// Walks the follower along the path with the point, one node at a time, and
// gives the node interpolated at the point and the point's lateral offset
// from it. With visibility the passed nodes' changes apply and the lane is
// set. False when the follower has no place.
bool FollowPoint(Follower* f, const FixedVec& point, bool visibility, PathNode* at, float* lateral) {
  if (f->EnsurePosition(&point, FollowerFindPosition) || !f->path || f->path->nodeCount < 2) return false;
  TrackPath* path = f->path;
  const int count = path->nodeCount;
  const bool closed = (path->flags & PATH_CLOSED) != 0;
  if (f->node >= count) f->node = 0;
  const int next = f->GetNextNode();
  if (Along(point, path->nodes[next]) > 0.0f) {
    // On an open path the node stops at count - 2, so that a next node remains: of 10 nodes, 7 may
    // advance to 8, but 8 stays. One call passes at most one node.
    if (closed || f->node + 1 < count - 1) {
      if (visibility) f->MoveForward();
      else f->node = next;
    }
  } else if (Along(point, path->nodes[f->node]) < 0.0f) {
    if (closed || f->node > 0) {
      if (visibility) f->MoveBack();
      else f->node = f->node > 0 ? f->node - 1 : count - 1;
    }
  }
  const PathNode& a = path->nodes[f->node];
  const PathNode& b = path->nodes[f->GetNextNode()];
  const float d0 = Along(point, a), d1 = Along(point, b);
  // Between the nodes d0 and d1 have opposite signs: 3 m past a and 1 m short of b gives 3 / (3 +
  // 1) = 0.75. Nearly equal distances would divide by about zero, so they take node a itself.
  float t = std::fabs(d0 - d1) <= 0.001f ? 0.0f : d0 / (d0 - d1);
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  PathNode::Interpolate(a, b, t, at);
  *lateral = static_cast<float>((double(point.x) - at->centre.x) / kMetre * at->direction[1] -
                                (double(point.y) - at->centre.y) / kMetre * at->direction[0]);
  if (visibility) ViewVisibilityLane = FreeViewLane(*lateral, at->outerLow, at->outerHigh);
  return true;
}

Fixed SpeedOfMode() {
  const bool follow = Following();
  float speed = FreeViewMode == 0 ? (follow ? LowSpeedFollow : LowSpeedFree)
                                  : (follow ? HighSpeedFollow : HighSpeedFree);
  if (FreeViewMode == 2) return CfgTrackEdSpeed;
  return static_cast<Fixed>(speed * kMetre);
}

// The next step shifts the camera by the change from this reference, so an outdated one would make
// the camera jump.
void ResetFollowReference(FreeViewScreen* v) {
  if (Car* car = GetViewedCar()) v->carReference = FreeViewPredictedPlace(car);
}

// The camera motion starts with the followed car's velocity, so that the
// camera moves off with it.
void StartFollow(FreeViewScreen* v) {
  Car* car = GetViewedCar();
  if (!car) CfgScreenOptions &= ~SO_FOLLOW_CAR;
  if (!Following() || !CurrentView) {
    ResetCameraMotion();
    return;
  }
  ResetCameraMotion();
  const float soft = CfgEditorSoft;
  const float position[3] = {CurrentView->position.x / 65536.0f, CurrentView->position.y / 65536.0f,
                             CurrentView->position.z / 65536.0f};
  const float velocity[3] = {car->velocity.x, car->velocity.y, car->velocity.z};
  for (int k = 0; k < 3; ++k) {
    SmoothValue& axis = FreeCameraMotion.axis[k];
    axis.value = position[k];
    axis.rate = velocity[k];
    // Half the smoothing time at the present velocity is the way covered while slowing evenly to
    // rest: with 1 s and 20 m/s the target lies 10.1 m ahead. The added 0.01 s allows for the
    // single step taken below.
    StartSmoothMove(&axis, position[k] + (soft + 0.01f) * 0.5f * velocity[k], soft);
    StepSmoothValue(&axis, 0.01f);
  }
  ResetFollowReference(v);
}

void PlaceFollowers(FreeViewScreen* v) {
  v->confineFollower->Reset();
  v->viewFollower->Reset();
  const World* w = CurrentWorld;
  if (!CurrentView) return;
  // Nonzero means the camera has no place on the path. It then goes to the first node, following
  // is dropped, and both followers search again from there.
  if (v->confineFollower->EnsurePosition(&CurrentView->position, FollowerFindPosition)) {
    if (w && w->currentPath && w->currentPath->nodeCount > 0) {
      CfgScreenOptions &= ~SO_FOLLOW_CAR;
      CurrentView->position = w->currentPath->nodes[0].centre;
      v->confineFollower->Reset();
      v->viewFollower->Reset();
      FollowerFindPosition(v->confineFollower, &CurrentView->position);
      FollowerFindPosition(v->viewFollower, &CurrentView->position);
    }
  } else {
    v->viewFollower->EnsurePosition(&CurrentView->position, FollowerFindPosition);
  }
}

// While a controller's move lasts (game clock before its end).
bool ControllerMoveLasts(const FreeViewScreen* v) { return GameClockMs - v->insimMotionEnd < 0; }

// The height above the ground the camera keeps: the moving one during a
// controller's move.
float KeptHeight(const FreeViewScreen* v) { return ControllerMoveLasts(v) ? v->heightMotion.value : FreeViewHeight; }

// The ground below the camera: probes of 6 m from 2 m above it, each 4 m
// lower, while the probe starts above -16 m. False when none hits.
bool FindGroundBelowCamera(Fixed* ground) {
  // Probes of 6 m at 4 m steps overlap by 2 m, leaving no gap. With the camera at 10 m they start
  // at 12, 8, 4, 0, -4, -8 and -12 m. The first hit wins, so a surface up to 2 m above the camera
  // can count as the ground.
  for (Fixed start = CurrentView->position.z + 2 * kMetre; start > -16 * kMetre; start -= 4 * kMetre) {
    // A probe runs from point - vector to point.
    const FixedVec point = {CurrentView->position.x, CurrentView->position.y, start - 6 * kMetre};
    const FixedVec vector = {0, 0, -6 * kMetre};
    ContactHit hit{};
    if (IntersectWorldObjects(&point, &vector, &hit)) {
      *ground = hit.position.z;
      return true;
    }
  }
  return false;
}

// The view's projection and the mouse's pick take the free view's field of
// view.
void SetFrameFieldOfView(const FreeViewScreen* v) {
  // Dividing by 360 instead of 180 halves the angle before the tangent: 90 degrees gives 2.0.
  EditorViewScale = 2.0f * std::tan(FreeViewFieldOfView(v) * kPi / 360.0f);
  if (CurrentView) CurrentView->fieldOfView = EditorViewScale;
}

// The world's view calls the hook after the sky and the frame loop again
// after the interface: the shapes are drawn at the first call after the
// screen's update, so that the scene's cars and the panel lie over them.
void Overlay(void* argument) {
  FreeViewScreen* v = static_cast<FreeViewScreen*>(argument);
  if (!v || v != FreeViewScreenPtr || !v->overlayDue || !CurrentView) return;
  v->overlayDue = 0;
  if (v->measureState != 0) {
    FixedVec p;
    // The second point follows the mouse. When the mouse misses the plane, the state falls back to
    // 1 and just the first point is marked, by a segment of no length.
    if (FreeViewPickPoint(&p)) {
      v->measureSecond = p;
      v->measureState = 2;
      DrawGroundSegment(v->measureFirst, v->measureSecond, 0.1f, 255, 255, 255);
    } else {
      v->measureState = 1;
    }
    DrawGroundSegment(v->measureFirst, v->measureFirst, 0.4f, 255, 255, 255);
  }
  DrawLayoutEditorOverlay(v);
}

// Runs from FreeViewUpdate once the screen is no longer alive. FreeViewScreenPtr must stay set
// until SetFreeViewMode(0) has run, which through it leaves the low mode's height in
// FreeViewHeight for the next opening.
void Close(FreeViewScreen* v) {
  PopDisplayModeUnderOverlay();
  FrameHook = v->savedHook;
  FrameHookArgument = v->savedHookArgument;
  SetFreeViewMode(0);
  FreeViewMode = 2;
  FreeCameraMode = 0;
  if (CurrentView) CurrentView->fieldOfView = 0.0f;  // the normal projection again
  EditorViewScale = 2.0f * std::tan(CfgEditorFOV * kPi / 360.0f);
  // The plane was taken from the view follower, so it is let go before that follower is deleted.
  ViewVisibilityPlane = nullptr;
  ViewVisibilityLane = 0;
  delete v->confineFollower;
  delete v->viewFollower;
  if (FreeViewScreenPtr == v) FreeViewScreenPtr = nullptr;
  delete v;
}

}  // namespace

// The bound of 2.61 lies just above FREE_VIEW_LOW_TOP, so the low mode's highest camera still
// takes plane 1.
int FreeViewPlaneForHeight(float h) {
  if (h < 1.2f) return 0;
  if (h < 2.61f) return 1;
  return -1;
}

int FreeViewLane(float lateral, float outerLow, float outerHigh) {
  const float span = outerHigh - outerLow;
  if (span == 0.0f) return 0;  // coinciding limits leave a single lane
  // Rounding makes the outer lanes unequal: with limits -8 and 8 a lane is 2 m wide, but lane 0
  // covers the first 1 m and lane 7 the last 3 m. An offset of 3 m gives 11 * 8 / 16 = 5.5,
  // rounded to lane 6.
  const int lane = static_cast<int>(std::lround((lateral - outerLow) * 8.0f / span));
  return lane < 0 ? 0 : (lane > 7 ? 7 : lane);
}

float FreeViewInsideLimits(float lateral, float outerLow, float outerHigh) {
  if (lateral < outerLow + 0.5f) return outerLow + 0.5f;
  if (lateral > outerHigh - 0.5f) return outerHigh - 0.5f;
  return lateral;
}

int FreeViewPickPoint(FixedVec* out) {
  if (!CurrentView) return 0;
  const Fixed plane =
      FreeViewMode == 2 ? 0 : CurrentView->position.z - static_cast<Fixed>(std::lround(FreeViewHeight * kMetre));
  return PickPointAtHeight(out, plane);
}

void FreeViewCancelEndVote(FreeViewScreen* v) {
  if (!InMultiplayer || !ServerSide || VoteOutcome != VOTE_END_RACE) return;
  const uint32_t now = static_cast<uint32_t>(GameClockMs);
  // The unsigned difference stays right when the clock wraps. VoteOutcome is not changed here, so
  // without the wait each update would send the command again.
  if (now - v->lastVoteCancel < 1000u) return;
  v->lastVoteCancel = now;
  SendRaceCommand(RACE_COMMAND_CANCEL_VOTE);
}

float FreeViewFieldOfView(const FreeViewScreen* v) {
  return v && ControllerMoveLasts(v) ? v->fovMotion.value : CfgEditorFOV;
}

void RequestFreeViewCamera(const FreeViewCameraRequest& request) {
  FreeViewScreen* v = FreeViewScreenPtr;
  if (!v) return;
  v->request = request;
  v->requestWaiting = 1;
}

void ApplyFreeViewCameraRequest(FreeViewScreen* v, const FreeViewCameraRequest& r) {
  if (!v || !CurrentView) return;
  CurrentView->heading = r.heading;
  CurrentView->pitch = r.pitch;
  UpdateCameraDirection();
  const float fov = r.fieldOfView;
  // A NaN fails both range tests and also fov == fov, so the current setting stays; 150 gives 120.
  CfgEditorFOV = fov < 20.0f ? 20.0f : (fov > 120.0f ? 120.0f : (fov == fov ? fov : CfgEditorFOV));
  int32_t time = r.time;
  if (((r.flags & FREE_VIEW_REQUEST_FOLLOW) != 0) != Following()) {
    CfgScreenOptions ^= SO_FOLLOW_CAR;
    time = 0;  // a switch of the follow state applies at once
  }
  Car* car = GetViewedCar();
  if (!Following() || !car) {
    CurrentView->position = r.position;
  } else if (car == v->followedCar && time != 0) {
    // The offset is added to the predicted place of the last step, because FreeViewStep moves the
    // camera on from that same reference.
    CurrentView->position = {v->carReference.x + r.position.x, v->carReference.y + r.position.y,
                             v->carReference.z + r.position.z};
    RetargetCameraMotion();
  } else {
    // A newly followed car or an immediate move starts from the car's actual place. The position
    // must be set before StartFollow, which seeds the motion from it.
    CurrentView->position = {car->position.x + r.position.x, car->position.y + r.position.y,
                             car->position.z + r.position.z};
    StartFollow(v);
    PlaceFollowers(v);
    v->followedCar = car;
  }
  Fixed ground;
  // The height is measured anew at the requested place; otherwise the next confining would pull
  // the camera back to the old height. Without a hit the old height stays.
  if (FindGroundBelowCamera(&ground)) FreeViewHeight = (CurrentView->position.z - ground) / 65536.0f;
  // Tested again because PlaceFollowers can drop following when the camera has no place on the
  // path.
  if (!Following()) {
    if (time == 0) {
      ResetCameraMotion();
      PlaceFollowers(v);
    } else {
      // The move takes the request's time: the smoothing meanwhile.
      const float soft = CfgEditorSoft;
      // The setting is changed just for the retargeting and put back after it: 1500 ms gives a 1.5
      // s move and leaves the user's smoothing as it was.
      CfgEditorSoft = time / 1000.0f;
      RetargetCameraMotion();
      CfgEditorSoft = soft;
      StartSmoothMove(&v->fovMotion, CfgEditorFOV, time / 1000.0f);
      StartSmoothMove(&v->heightMotion, FreeViewHeight, time / 1000.0f);
    }
    v->insimMotionEnd = GameClockMs + time;
  } else {
    const float soft = time / 1000.0f;
    // While following, the time becomes the smoothing setting itself and remains so: 0 ms gives
    // 0.1 s, 4000 ms gives 2.5 s.
    CfgEditorSoft = soft < 0.1f ? 0.1f : (soft > 2.5f ? 2.5f : soft);
  }
  // Set directly, since SetFreeViewMode would replace the height and pitch just applied with those
  // saved for the mode.
  FreeViewMode = FreeCameraMode = (r.flags & FREE_VIEW_REQUEST_HIGH) ? 1 : 0;
}

int GetFreeViewCamera(FreeViewCameraState* out) {
  const FreeViewScreen* v = FreeViewScreenPtr;
  if (!v || !CurrentView) return 0;
  *out = FreeViewCameraState{};
  out->position = CurrentView->position;
  const Car* car = GetViewedCar();
  if (Following() && car)
    out->position = {out->position.x - car->position.x, out->position.y - car->position.y,
                     out->position.z - car->position.z};
  out->heading = CurrentView->heading;
  out->pitch = CurrentView->pitch;
  out->fieldOfView = CfgEditorFOV;
  out->highMode = FreeViewMode == 1;
  out->following = Following() && car;
  out->interfaceHidden = (CfgScreenOptions & SO_INTERFACE_HIDDEN) != 0;
  return 1;
}

FixedVec FreeViewPredictedPlace(const Car* car) {
  // Aiming half the smoothing time ahead makes up for the lag of the smoothed motion: with 1 s and
  // 30 m/s, 15 m.
  const float ahead = CfgEditorSoft * 0.5f;
  return {car->position.x + static_cast<Fixed>(std::lround(ahead * car->velocity.x * kMetre)),
          car->position.y + static_cast<Fixed>(std::lround(ahead * car->velocity.y * kMetre)),
          car->position.z + static_cast<Fixed>(std::lround(ahead * car->velocity.z * kMetre))};
}

FreeViewScreen* OpenFreeView(Screen* owner) {
  if (FreeViewScreenPtr || !CurrentView || !owner) return FreeViewScreenPtr;
  FreeViewScreen* v = new FreeViewScreen{};
  FreeViewScreenPtr = v;
  InitScreen(&v->screen, owner, FreeViewUpdate, FreeViewInput);
  OpenChildScreen(owner, &v->screen);
  PushDisplayModeUnderOverlay(2);  // the world view stays drawn under the panel (after the start hold)
  v->savedHook = FrameHook;
  v->savedHookArgument = FrameHookArgument;
  FrameHook = Overlay;
  FrameHookArgument = v;
  v->confineFollower = new Follower;
  v->viewFollower = new Follower;
  FreeViewMode = 0;
  FreeCameraMode = 0;
  CurrentView->pitch = kLowPitch;
  UpdateCameraDirection();
  StartFollow(v);
  PlaceFollowers(v);
  // Gives the first frame a plane before any confining has chosen one by height. It stays null
  // when the path has no lists for plane 1.
  if (!v->viewFollower->failed && CurrentWorld && CurrentWorld->currentPath &&
      CurrentWorld->currentPath->visibilityBase[1].count > 0)
    ViewVisibilityPlane = v->viewFollower->planes[1];
  v->editAllowed = !InMultiplayer || (ServerSide && !MprPlayback);
  v->selectedType = v->selectedObject = -1;
  v->markerWidth = 12.0f;
  v->modeHeight[0] = FreeViewHeight;
  v->modeHeight[1] = 30.0f;
  v->modePitch[0] = kLowPitch;
  v->modePitch[1] = kHighPitch;
  v->lastVoteCancel = static_cast<uint32_t>(GameClockMs) - 1000u;  // a waiting outcome is cancelled at once
  StartSmoothMove(&v->fovMotion, CfgEditorFOV, 0.0f);
  StartSmoothMove(&v->heightMotion, FreeViewHeight, 0.0f);
  v->insimMotionEnd = GameClockMs;
  if (Following()) v->followedCar = GetViewedCar();
  else v->movedByUser = 1;
  SetActiveScreen(&v->screen);
  return v;
}

void ExitFreeView() {
  FreeViewScreen* v = FreeViewScreenPtr;
  if (v && LayoutEditorMayExit(v)) CloseScreen(&v->screen);
}

void SetFreeViewMode(int mode) {
  FreeViewScreen* v = FreeViewScreenPtr;
  if (v && CurrentView) {
    // The old mode is stored before the new one is loaded, so a call with the mode already set
    // changes nothing. Mode 2 has no saved values and must not be used as an index.
    if (FreeViewMode == 0 || FreeViewMode == 1) {
      v->modeHeight[FreeViewMode] = FreeViewHeight;
      v->modePitch[FreeViewMode] = CurrentView->pitch;
    }
    if (mode == 0 || mode == 1) {
      FreeViewHeight = v->modeHeight[mode];
      CurrentView->pitch = v->modePitch[mode];
    }
  }
  FreeViewMode = mode;
  FreeCameraMode = mode;
}

bool FreeViewHeightKeys(float dt) {
  const float top = FreeViewMode == 0 ? FREE_VIEW_LOW_TOP : FREE_VIEW_HIGH_TOP;
  float h = FreeViewHeight;
  // The power makes the change independent of the frame rate: half a second takes 10 m to 14.1 m,
  // a second half to 20 m.
  if (KeyState[KEY_UP]) h = std::fmin(h * std::pow(2.0f, dt), top);
  if (KeyState[KEY_DOWN]) h = std::fmax(h * std::pow(0.5f, dt), FREE_VIEW_BOTTOM);
  if (h == FreeViewHeight) return false;
  if (CurrentView) CurrentView->position.z += static_cast<Fixed>(std::lround((h - FreeViewHeight) * kMetre));
  FreeViewHeight = h;
  return true;
}

void FreeViewConfine(FreeViewScreen* v) {
  if (!CurrentView) return;
  FixedVec& camera = CurrentView->position;
  PathNode at;
  float lateral = 0.0f;
  int plane = -1;
  if (FollowPoint(v->confineFollower, camera, false, &at, &lateral)) {
    const float inside = FreeViewInsideLimits(lateral, at.outerLow, at.outerHigh);
    if (inside != lateral) {
      // Reverses the lateral formula of FollowPoint: with direction (0, 1) and an offset of 4 m,
      // the camera lands 4 m from the centre in +x, with y unchanged.
      camera.x = at.centre.x + static_cast<Fixed>(std::lround(inside * at.direction[1] * kMetre));
      camera.y = at.centre.y - static_cast<Fixed>(std::lround(inside * at.direction[0] * kMetre));
    }
    // The probe is set by the path's height, not the camera's, so a high camera still finds the
    // track. It runs from 2 m above the path centre to 4 m below; the second try starts 6 m above,
    // for ground that rises beside the path.
    const FixedVec point = {camera.x, camera.y, at.centre.z - 4 * kMetre};
    FixedVec vector = {0, 0, -6 * kMetre};
    ContactHit hit{};
    bool found = IntersectWorldObjects(&point, &vector, &hit) != 0;
    if (!found) {
      vector.z = -10 * kMetre;
      hit = ContactHit{};
      found = IntersectWorldObjects(&point, &vector, &hit) != 0;
    }
    if (found) {
      const float h = KeptHeight(v);
      camera.z = hit.position.z + static_cast<Fixed>(std::lround(h * kMetre));
      plane = FreeViewPlaneForHeight(h);
    }
  }
  // A plane the path keeps no lists for would hide everything: the world
  // is then drawn whole, as the race's own views do.
  const TrackPath* path = CurrentWorld ? CurrentWorld->currentPath : nullptr;
  if (plane >= 0 && (!path || path->visibilityBase[plane].count == 0)) plane = -1;
  if (!v->viewFollower->failed && v->viewFollower->node >= 0 && plane >= 0) {
    ViewVisibilityPlane = v->viewFollower->planes[plane];
  } else {
    ViewVisibilityPlane = nullptr;
    ViewVisibilityLane = 0;
  }
}

void FreeViewStep() {
  FreeViewScreen* v = FreeViewScreenPtr;
  if (!v || !CurrentView) return;
  Car* car = GetViewedCar();
  if (!Following()) {
    // A move by hand holds the gliding motion back until FreeViewUpdate has dealt with it.
    if (!v->movedByUser) {
      StepCameraMotion(0.01f);
      ApplyCameraMotion();
    }
    return;
  }
  if (car) {
    const FixedVec predicted = FreeViewPredictedPlace(car);
    FixedVec base = CurrentView->position, dir;
    // Without a move by hand the step goes on from the motion's target, so that the lag of the
    // smoothing does not wear away the offset from the car.
    if (!v->movedByUser) GetCameraTarget(&base, &dir);
    // Shifting by the change of the predicted place keeps that offset: at a steady 30 m/s the
    // camera moves 0.3 m per step.
    CurrentView->position = {base.x + (predicted.x - v->carReference.x), base.y + (predicted.y - v->carReference.y),
                             base.z + (predicted.z - v->carReference.z)};
    if (CtrlHeld) {
      FreeViewHeightKeys(0.01f);
    } else {
      // A radian is about 65536 / (2 * pi) = 10430 units. At heading 0 forward is +y and right is
      // +x; a quarter turn on, forward is -x.
      const float h = CurrentView->heading / 10430.0f;
      const float step = LowSpeedFollow * 0.01f;
      const float forward = (KeyState[KEY_UP] ? step : 0.0f) - (KeyState[KEY_DOWN] ? step : 0.0f);
      const float side = (KeyState[KEY_RIGHT] ? step : 0.0f) - (KeyState[KEY_LEFT] ? step : 0.0f);
      CurrentView->position.x += static_cast<Fixed>(std::lround((-std::sin(h) * forward + std::cos(h) * side) * kMetre));
      CurrentView->position.y += static_cast<Fixed>(std::lround((std::cos(h) * forward + std::sin(h) * side) * kMetre));
    }
    v->carReference = predicted;
  }
  FreeViewConfine(v);
  // Retargeting comes after confining, so that the motion aims at the corrected place.
  RetargetCameraMotion();
  StepCameraMotion(0.01f);
}

void FreeViewPauseChanged() {
  FreeViewScreen* v = FreeViewScreenPtr;
  if (!v) return;
  if (GamePaused) v->movedSincePause = 0;
  else if (v->movedSincePause) StartFollow(v);
}

Screen* FreeViewUpdate(Screen* screen) {
  FreeViewScreen* v = reinterpret_cast<FreeViewScreen*>(screen);
  if (v->confineFollower->failed || v->viewFollower->failed) CloseScreen(screen);
  else if (GameState == GAME_IDLE && !screen->child) CloseScreen(screen);
  if (!screen->alive) {
    Close(v);
    // Close has deleted the screen, so its pointer must not be handed back.
    return nullptr;
  }
  if (!CurrentView) return screen;
  // While a car is followed and the race runs, FreeViewStep reads the arrows; moving the camera
  // here too would count them twice.
  if (!Following() || GamePaused) {
    const FixedVec before = CurrentView->position;
    Fixed speed = SpeedOfMode();
    if (!CtrlHeld) KeyboardCamera(KeyState, &speed);
    if (std::memcmp(&before, &CurrentView->position, sizeof before) != 0) v->movedByUser = v->movedSincePause = 1;
  }
  FreeViewCancelEndVote(v);
  // Comes after the keyboard, so that a request overrides a move made in the same frame.
  if (v->requestWaiting) {
    v->requestWaiting = 0;
    ApplyFreeViewCameraRequest(v, v->request);
  }
  if (ControllerMoveLasts(v)) {
    StepSmoothValue(&v->fovMotion, FrameMs / 1000.0f);
    StepSmoothValue(&v->heightMotion, FrameMs / 1000.0f);
    ApplyCameraMotion();
  } else {
    // Moves of no length keep both values at the settings, so a controller's move starts from what
    // is shown now.
    StartSmoothMove(&v->fovMotion, CfgEditorFOV, 0.0f);
    StartSmoothMove(&v->heightMotion, FreeViewHeight, 0.0f);
  }
  if (GameState == GAME_IDLE) {
    ViewVisibilityPlane = nullptr;
    ViewVisibilityLane = 0;
  } else if (GamePaused) {
    FreeViewConfine(v);
  }
  if (GamePaused) {
    UpdateCameraDirection();
  } else if (!Following() && !ControllerMoveLasts(v) && v->movedByUser) {
    FreeViewConfine(v);
    RetargetCameraMotion();
  }
  if (GameState != GAME_IDLE) {
    PathNode at;
    float lateral;
    // Comes after the moves above, so that the lane and the lists match the place the frame is
    // drawn from.
    FollowPoint(v->viewFollower, CurrentView->position, true, &at, &lateral);
  }
  // Cleared before the height keys below, which set it again for the next step and update to see.
  v->movedByUser = 0;
  SetFrameFieldOfView(v);
  v->overlayDue = 1;
  UpdateChildScreen(screen);
  // Stands before the returns for dialogs and NoRender, so that sending a layout goes on during
  // them.
  if (LayoutLoading()) SendLayoutChunk();
  if (screen->child) {
    // Keys held while a dialog is open do not act when it closes.
    for (uint8_t& held : v->keyHeld) held = 1;
    return screen;
  }
  if (NoRender) return screen;
  if (LayoutLoading()) {
    AddFreeViewLoadingRow();
    return screen;
  }
  const float dt = ElapsedMs / 1000.0f;
  if (CtrlHeld && (GamePaused || !Following())) {
    if (FreeViewHeightKeys(dt)) v->movedByUser = v->movedSincePause = 1;
  }
  LayoutRotateAndWidthKeys(v, dt);
  if (!(CfgScreenOptions & SO_INTERFACE_HIDDEN)) {
    float y = AddFreeViewSettingsRows(v, -0.95f);
    y = AddLayoutEditorRows(v, y);
    AddFreeViewMeasureRow(v, y);
    if (!(CfgScreenOptions & SO_HIDE_KEYS)) AddFreeViewKeyList(v);
  }
  return screen;
}

void FreeViewInput(Screen* screen, int32_t type, void* data) {
  FreeViewScreen* v = reinterpret_cast<FreeViewScreen*>(screen);
  if (type == INPUT_MOUSE) {
    MouseState* mouse = static_cast<MouseState*>(data);
    // The buttons come first, so that a click they take does not also move the camera.
    if (HandleButtonMouse(screen, mouse)) return;
    if (!CurrentView) return;
    const FixedVec before = CurrentView->position;
    const uint16_t heading = CurrentView->heading;
    const int16_t pitch = CurrentView->pitch;
    CameraMouseState state{mouse->x, mouse->y, mouse->dx, mouse->dy, mouse->leftDown, mouse->rightDown, CtrlHeld};
    MouseCamera(state);
    if (std::memcmp(&before, &CurrentView->position, sizeof before) != 0 || heading != CurrentView->heading ||
        pitch != CurrentView->pitch)
      v->movedByUser = v->movedSincePause = 1;
    return;
  }
  if (type != INPUT_KEY) return;
  const int key = *static_cast<int32_t*>(data);
  switch (key) {
    case '\t': case 'V':
      // Alternates between 0 and 1. It counts as a move because the saved height and pitch replace
      // the present ones.
      SetFreeViewMode((FreeViewMode + 1) % 2);
      v->movedByUser = v->movedSincePause = 1;
      return;
    case 27: case 'X': ExitFreeView(); return;
    case ' ': CfgScreenOptions ^= SO_INTERFACE_HIDDEN; return;
    case 'T': EnterChatMessage(screen, nullptr); return;
    case '/': EnterChatMessage(screen, "/"); return;
    case 'C': v->selectedType = v->selectedObject = -1; return;
    case 'D':
      if (v->measureState != 0) v->measureState = 0;
      else if (FreeViewPickPoint(&v->measureFirst)) v->measureState = 1;
      return;
    case 'F':
      // With editing possible F places the finish line.
      if (v->editAllowed && !(CurrentSession && CurrentSession->replayPlaying) &&
          !(CfgScreenOptions & SO_INTERFACE_HIDDEN))
        return;
      [[fallthrough]];
    case 'H': case 'P': case 'R': case KEY_F2: case KEY_F3:
      // These keys go to the owner screen unchanged.
      if (screen->parent && screen->parent->input) screen->parent->input(screen->parent, type, data);
      return;
    // Listed so that they do not reach the invalid-key sound; the arrows, for one, are read from
    // KeyState.
    case 'M': case 'O': case 'S': case 'W': case 'Z': case 'A': case 'E': case ',': case '.': case '1': case '2':
    case '3': case KEY_UP: case KEY_DOWN: case KEY_RIGHT: case KEY_LEFT: case KEY_DELETE:
      return;
    default: StartSound(SAMPLE_INVALID_KEY, 0.5f, 0.5f); return;
  }
}
