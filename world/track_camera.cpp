/*
 * Turns a track camera object into the current view's position, direction and zoom, and hands the
 * field of view back to the caller. ApplyTrackCamera either takes the camera's own angles or works
 * from the line between camera and target, asking TrackCameraFov for the field when distance
 * drives the zoom. Positions are 16.16 metres; distances are worked out in metres as doubles.
 */
#include "world/track_camera.h"

#include "base/sim_math.h"
#include "gfx/camera.h"
#include "world/camera_object_record.h"
#include "world/world.h"

namespace {

constexpr float kTurn = 65536.0f / 6.2831853f;  // angle units per radian

Fixed ToFixed(double metres) { return static_cast<Fixed>(SimRound(metres * 65536.0)); }

}  // namespace

float TrackCameraFov(const CameraObject& camera, float distance) {
  float fov = camera.fov;
  if (camera.ZoomsByDistance() && !camera.HasFixedZoom()) {
    if (distance > camera.farDistance) {
      fov = camera.fov;
    } else if (distance >= camera.nearDistance) {
      const float range = camera.farDistance - camera.nearDistance;
      // With nearDistance 10, farDistance 110, nearFov 0.2 and fov 1.0, a target at 60 m gets 0.2
      // + 0.8 * 50 / 100 = 0.6. Equal distances give a zero range, which must not be divided by.
      fov = range > 0.0f ? camera.nearFov + (camera.fov - camera.nearFov) * (distance - camera.nearDistance) / range
                         : camera.fov;
    } else {
      fov = camera.nearFov;
    }
  }
  return fov < TRACK_CAMERA_MIN_FOV ? TRACK_CAMERA_MIN_FOV : fov;
}

// On a 0 return the view, *fov and *aimed are all untouched.
int World::ApplyTrackCamera(const FixedVec* target, int index, float* fov, int32_t* aimed) {
  if (!CurrentView || !target || !objects || index < 0 || index >= objectCount || !objects[index] ||
      !objects[index]->IsCamera())
    return 0;
  const CameraObject& camera = *static_cast<const CameraObject*>(objects[index]);
  Camera* view = CurrentView;
  const FixedVec eye = {camera.x, camera.y, ToFixed(camera.height)};
  view->position = eye;
  float field = camera.fov < TRACK_CAMERA_MIN_FOV ? TRACK_CAMERA_MIN_FOV : camera.fov;

  if (camera.HasFixedAngles()) {
    // The camera's own angles, as the free view keeps them.
    view->heading = static_cast<uint16_t>(SimRound(camera.heading * kTurn) & 0xffff);
    view->pitch = static_cast<int16_t>(SimRound(camera.pitch * kTurn) & 0xffff);
    FixedMatrix turn;
    RotationZX(&turn, view->heading, view->pitch);
    MulMatrixVec(&turn, &UnitY, &view->dir);
    view->zoom = 65536;
    *fov = field;
    *aimed = 1;
    return 1;
  }

  // The differences run from the target to the camera, and so does dir below.
  const double dx = (static_cast<double>(eye.x) - target->x) / 65536.0;
  const double dy = (static_cast<double>(eye.y) - target->y) / 65536.0;
  const double dz = (static_cast<double>(eye.z) - target->z) / 65536.0;
  const double flat = SimSqrt(dx * dx + dy * dy);
  const double distance = SimSqrt(dx * dx + dy * dy + dz * dz);
  if (camera.ZoomsByDistance() && !camera.HasFixedZoom()) field = TrackCameraFov(camera, static_cast<float>(distance));
  // Straight above or below the target the view keeps its direction.
  if (flat > (dz < 0 ? -dz : dz) / 16.0 && distance > 0.0)
    view->dir = {ToFixed(dx / distance), ToFixed(dy / distance), ToFixed(dz / distance)};
  if (camera.flags & (CAM_FIXED_ZOOM | CAM_ZOOM_BY_DISTANCE)) {
    view->zoom = 65536;
    *aimed = 1;
  } else {
    // Here zoom carries the distance itself: 25 m is stored as 1638400.
    view->zoom = ToFixed(distance);
    *aimed = 0;
  }
  *fov = field;
  return 1;
}
