// Placing the camera of the frame for the view mode: the chase views (0,
// 1), the track's TV cameras (2, with the chase view where no camera covers
// the car) and the in-car views (3, 4, gfx/scene/camera_cockpit.h).
#pragma once
#include "base/fixed_math.h"

struct TrackPath;
struct GameSession;

// Places CurrentView for the frame (nothing without one); sets the game's
// track camera index (-1 none), fall-back flag and zoom state.
// - No viewed car: the TV camera covering start place 0 (1 m above its
//   ground), when there is one; else the camera stays.
// - Views 3 and 4: UpdateCockpitCamera.
// - Else the target is the car's smoothed position; in view 2 the track
//   camera of the car's path node (when the path assigns cameras), else the
//   one over the target, is used when usable, else the fall-back flag is
//   set and the chase view follows; views 0 and 1 raise the target by
//   "View Height"; then PlaceChaseCamera with ChaseDistance / ChaseHeight
//   (zoom = the distance, 16.16, zoom state 0).
// A track camera (World::ApplyTrackCamera) leaves its field of view in the
// game's zoom and its aimed flag in the zoom state, and the view's
// fieldOfView takes the field of view so that the projection follows the
// camera; every other view clears it. The outside views end with
// UpdateCameraMatrix; the in-car views set CameraAxes themselves (with the
// head's roll), so nothing may rebuild them from dir afterwards.
void UpdateViewCamera(GameSession* game);

// 1 when some node of the path has a track camera assigned.
int TrackCamerasOnPath(const TrackPath* path);
