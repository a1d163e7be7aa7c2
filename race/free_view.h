// The free view: a camera that leaves the cars' views and moves over the
// track, low (mode 0) or high (mode 1), flying freely at a set height above
// the ground or following a car with a smoothed offset. It is a screen
// opened over the session's owner screen; the session steps it with the
// race. The camera never comes closer than 0.5 m to the track's outer
// limits and chooses the world's visibility plane from its height.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/camera_motion.h"
#include "ui/screen.h"

struct Follower;
struct PathNode;
class Car;

// "Screen Options" flags read here.
constexpr int32_t SO_INTERFACE_HIDDEN = 8;
constexpr int32_t SO_INVERT_LOOK = 16;
constexpr int32_t SO_PLACE_OBJECTS = 32;
constexpr int32_t SO_HIDE_KEYS = 64;
constexpr int32_t SO_FOLLOW_CAR = 1024;

constexpr float FREE_VIEW_LOW_TOP = 2.6f;    // m, the highest camera of mode 0
constexpr float FREE_VIEW_HIGH_TOP = 40.0f;  // m, of mode 1
constexpr float FREE_VIEW_BOTTOM = 0.8f;     // m, the lowest camera

extern float FreeViewHeight;   // m above the ground (2.6 at start)
extern float LowSpeedFree, LowSpeedFollow, HighSpeedFree, HighSpeedFollow;  // m/s
extern int32_t FreeViewMode;   // 0 low, 1 high, 2 not open
// The plane of the free view's follower the world draws with (none while
// null) and the lane's bit within it.
extern const uint8_t* ViewVisibilityPlane;
extern int32_t ViewVisibilityLane;

// A camera request of an outside controller: where the free camera goes
// and how.
constexpr uint16_t FREE_VIEW_REQUEST_HIGH = 16;    // the high mode (1), else the low (0)
constexpr uint16_t FREE_VIEW_REQUEST_FOLLOW = 32;  // follow the viewed car
struct FreeViewCameraRequest {
  FixedVec position;    // 16.16 m; following, relative to the car's position
  uint16_t heading;     // angle, 65536 = full turn
  int16_t pitch;        // angle
  float fieldOfView;    // degrees (held within 20 to 120)
  uint16_t time;        // ms over which the camera moves there; 0 at once
  uint16_t flags;       // FREE_VIEW_REQUEST_*
};
// What the free camera shows, for the controller's reply.
struct FreeViewCameraState {
  FixedVec position;    // 16.16 m; following, relative to the viewed car's position
  uint16_t heading;
  int16_t pitch;
  float fieldOfView;    // degrees: "Editor FOV"
  int32_t highMode;     // 1 in the high mode
  int32_t following;    // 1 while a car is followed
  int32_t interfaceHidden;
};

struct FreeViewScreen {
  Screen screen;
  void (*savedHook)(void*);
  void* savedHookArgument;
  Follower* confineFollower;
  Follower* viewFollower;
  int32_t editAllowed;
  int32_t selectedType;    // model table entry, -1 none
  int32_t selectedObject;  // world object index, -1 none
  float heading;           // radians, -pi..pi
  float markerWidth;       // m, 2 to 30
  FixedVec carReference;   // the followed car's predicted place at the last step
  float modeHeight[2];
  int16_t modePitch[2];
  int32_t movedByUser, movedSincePause;
  uint32_t lastVoteCancel;
  int32_t measureState;    // 0 none, 1 first point, 2 both
  FixedVec measureFirst, measureSecond;
  Car* followedCar;
  uint8_t keyHeld[8];      // edge flags of the editor keys
  char pendingName[32];    // a name waiting for the overwrite question
  char followText[64];     // the follow row's text
  char measureText[32];    // the measured distance's text
  float panelHeight;       // FreeViewHeight when the panel was last built (m)
  int32_t overlayDue;      // the overlay has not yet been drawn this frame
  SmoothValue fovMotion;     // degrees, while a controller's move lasts
  SmoothValue heightMotion;  // m above the ground, the same
  int32_t insimMotionEnd;    // game clock (ms) at which that move ends
  int32_t requestWaiting;    // a controller's request waits for the next update
  FreeViewCameraRequest request;
};
extern FreeViewScreen* FreeViewScreenPtr;

// Opens the free view as the owner screen's child and makes it active;
// nothing without an owner (or while it is open).
FreeViewScreen* OpenFreeView(Screen* owner);
// Closes it (the editor may ask first).
void ExitFreeView();
// One 10 ms step of the race.
void FreeViewStep();
void FreeViewPauseChanged();
Screen* FreeViewUpdate(Screen* screen);
void FreeViewInput(Screen* screen, int32_t type, void* data);
// Keeps the height and pitch of the old mode and takes those of the new.
void SetFreeViewMode(int mode);
// The camera held inside the outer limits, set at its height above the
// ground found below, and the visibility plane chosen.
void FreeViewConfine(FreeViewScreen* view);
// Ctrl with the up or down arrow over dt seconds: the height grows by 2^dt
// up to the mode's top, or shrinks by 0.5^dt down to 0.8 m; the camera
// moves with it. True when it changed.
bool FreeViewHeightKeys(float dt);
// The follower plane for a camera h metres above the ground: 0 below
// 1.2 m, 1 below 2.61 m, else -1 (none).
int FreeViewPlaneForHeight(float h);
// The lane 0..7 of a lateral offset between the outer limits (0 when the
// limits coincide).
int FreeViewLane(float lateral, float outerLow, float outerHigh);
// The offset held at least 0.5 m inside the outer limits.
float FreeViewInsideLimits(float lateral, float outerLow, float outerHigh);
// The point under the mouse on the plane FreeViewHeight below the camera
// (at height 0 in mode 2); 1 when found.
int FreeViewPickPoint(FixedVec* out);
// As multiplayer host while the end-race outcome waits, the vote is
// cancelled (race command 8) at most once per 1000 ms of game clock, so
// that the race does not end under the free view.
void FreeViewCancelEndVote(FreeViewScreen* view);
// A controller's camera request, applied at the free view's next update
// (the last one given wins); nothing while the free view is closed.
void RequestFreeViewCamera(const FreeViewCameraRequest& request);
// Applies a request at once: heading, pitch and field of view; flag 32
// different from the follow state switches it and makes the move
// immediate; the camera goes to the position (following: relative to the
// car, retargeted smoothly when it is the car followed before), its height
// above the ground below is found again, and the move takes the request's
// time; flag 16 chooses the high mode.
void ApplyFreeViewCameraRequest(FreeViewScreen* view, const FreeViewCameraRequest& request);
// The free camera for a controller's reply; 0 while the free view is closed.
int GetFreeViewCamera(FreeViewCameraState* out);
// The field of view of the free view's frame, degrees: "Editor FOV", or the
// moving value during a controller's move.
float FreeViewFieldOfView(const FreeViewScreen* view);
// The followed car's place predicted "Editor Soft" / 2 seconds ahead.
FixedVec FreeViewPredictedPlace(const Car* car);
