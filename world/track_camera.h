// The field of view of a trackside camera: fixed, or following the
// distance to the car it shows. World::ApplyTrackCamera (world/world.h)
// turns a camera object into the current view with it.
#pragma once

class CameraObject;

// The smallest field of view a track camera gives.
constexpr float TRACK_CAMERA_MIN_FOV = 0.05f;

// The camera's field of view for a target `distance` metres away: with
// CAM_ZOOM_BY_DISTANCE and without CAM_FIXED_ZOOM, nearFov below
// nearDistance, fov above farDistance and the linear blend from nearFov to
// fov in between (when farDistance is not beyond nearDistance there is no
// blend: fov beyond farDistance or at nearDistance, else nearFov);
// otherwise fov. Never below TRACK_CAMERA_MIN_FOV.
float TrackCameraFov(const CameraObject& camera, float distance);
