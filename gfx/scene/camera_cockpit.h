// The in-car camera: the driver's eye (view 3), a custom eye per car model
// (view 4) or one of the car's extra view points, with the head turned by
// smooth held angles, the mouse, a head tracker or the look axes and moved
// by the car's g-forces; turned round it gives the mirror view.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct GameSession;
struct HeadTrackerData;

// The in-car view point: 0 the driver's eye, 1.. the car's extra view
// points (one beyond the car's count becomes 0).
extern int32_t ViewPointIndex;

// Look angles of the head in radians.
struct LookAngles {
  float heading;
  float pitch;
  float roll;
};

// The head tracker's look for one frame of data: a status other than 0
// makes the data stale (counter 30); the same frame signature as last time
// raises the stale counter by 1 (at most 30); a new one is stored and
// resets it. While the counter is below 30 the result is 1 with heading
// pi x clamp(yaw / 16383, -1, 1) and pitch pi x clamp(-pitch / 16383,
// -0.133, 0.5); otherwise 0 and the angles are left alone.
int HeadTrackerLook(const HeadTrackerData& data, uint16_t* lastFrame, uint16_t* stale, LookAngles* look);

// The look angles of the frame in the in-car views, with the base pitch of
// the view mode (radians). Held angles: the three smooth moves advance by
// FrameMs and give them. Otherwise heading = the look heading base, pitch
// = the base pitch, roll 0, changed by "Steer Look": 2 (3) with mouse look
// the mouse turns the heading (and the pitch); 0 the head tracker while it
// runs (a failed read logs "TrackIR : could not get data" and unloads it),
// else the look axes.
LookAngles CockpitLookAngles(GameSession* game, float basePitch);

// The eye point (car axes, m, relative to the hull origin) of view point
// index k, before the centre of mass and the g-force shift: see
// UpdateCockpitCamera. `heading` is the look heading, `lookFactor` 1 - |h| / pi.
// Sets the game's in-car draw mode in view 4.
FloatVec CockpitEyePoint(GameSession* game, int k, int rear, float heading, float lookFactor);

// Places CurrentView inside the viewed car (nothing without one): the head
// frame is the car's orientation, pitched by "Tilt Per G" x the forward g
// and turned by the look angles (rear = 1: turned by pi, no look, the
// mirror); the eye point minus the centre of mass and the "Right / Forward
// / Vertical Shift" x g-force shift, through the orientation, is added to
// the car's position; CameraAxes rows = the head frame's right, up and
// forward columns; dir = -forward; zoom 1.0; the viewport is set again.
// The second argument is not used.
void UpdateCockpitCamera(GameSession* game, int unused, int rear);
