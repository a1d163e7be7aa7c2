// Head tracking: the optional device that turns the driver's head in the
// in-car view.
//
// The device is reached only through its maker's library, loaded at run
// time from the path the user set (platform/headtracker.h). Loading checks
// that every entry point the program relies on is there, registers the main
// window and the program's profile and asks for pitch and yaw. The race
// starts and stops the data, and the in-car view reads one frame a frame,
// only while HeadTrackerState (kept by start-up) is 0.
#pragma once
#include <cstdint>

#include "platform/headtracker.h"

// The library's path; when empty the environment variable
// DROVENTA_HEAD_TRACKER names it. Absolute paths only.
extern char HeadTrackerLibrary[HEAD_TRACKER_PATH_MAX + 1];

// The number the device's maker gave this program, sent when registering.
extern uint16_t HeadTrackerProfileId;

// Loads the library. Returns 0 when it is loaded and registered, 1 when no
// library is set or it does not load (no head tracker), 2 when it lacks an
// entry point or refuses to register (then it is freed again). Returns 0
// at once when it is loaded already.
int LoadHeadTracker();

// When loaded: unregisters the window, frees the library and sets
// HeadTrackerState to 2. Returns 1 when the library was freed, 0 when none
// was loaded or it could not be freed.
int UnloadHeadTracker();

// The library's results (0 = success) of starting and stopping the data
// and of reading one frame (0 = a frame was delivered). Without a loaded
// library each returns 1 and calls nothing.
int StartHeadTracking();
int StopHeadTracking();
int GetHeadTrackerData(HeadTrackerData* data);
