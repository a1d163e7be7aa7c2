// The head tracker's library, loaded at run time.
//
// Nothing of the device is built into the program: its maker's library is
// loaded from the path the user configured and reached through the entry
// points below, looked up by name. Only that exact file is loaded: the path
// must be absolute, so no search path can put another library in its place.
//
// The library's interface, as the program calls it (C linkage, each entry
// returns 0 for success):
//   int HT_RegisterWindowHandle(void* window)
//   int HT_UnregisterWindowHandle(void)
//   int HT_RegisterProgramProfileID(uint16_t profile)
//   int HT_QueryVersion(uint16_t* version)
//   int HT_RequestData(uint16_t fieldMask)     HEAD_FIELD_* bits
//   int HT_GetData(HeadTrackerData* data)      0 = a frame was delivered
//   int HT_StartCursor(void), HT_StopCursor(void), HT_ReCenter(void)
//   int HT_StartDataTransmission(void), HT_StopDataTransmission(void)
#pragma once
#include <cstdint>
#include <string>

// Bits of the field mask asked of the library.
constexpr uint16_t HEAD_FIELD_ROLL = 1;
constexpr uint16_t HEAD_FIELD_PITCH = 2;
constexpr uint16_t HEAD_FIELD_YAW = 4;
constexpr uint16_t HEAD_FIELD_X = 8;
constexpr uint16_t HEAD_FIELD_Y = 16;
constexpr uint16_t HEAD_FIELD_Z = 32;

// One data frame of the library.
struct HeadTrackerData {
  uint16_t status;     // 0 = tracking, else the head is not seen
  uint16_t frame;      // frame signature: changes with every new frame
  uint32_t fields;     // HEAD_FIELD_* bits that hold values
  float roll;          // rotations, -16383..16383 for -180..180 degrees
  float pitch;
  float yaw;
  float x;             // head position, -16383..16383 across the tracked space
  float y;
  float z;
};

typedef int (*HeadTrackerWindowFn)(void* window);
typedef int (*HeadTrackerVoidFn)();
typedef int (*HeadTrackerProfileFn)(uint16_t profile);
typedef int (*HeadTrackerVersionFn)(uint16_t* version);
typedef int (*HeadTrackerMaskFn)(uint16_t fieldMask);
typedef int (*HeadTrackerDataFn)(HeadTrackerData* data);

// Longest path accepted, in bytes.
constexpr int HEAD_TRACKER_PATH_MAX = 256;

// The library to load: the setting when it is not empty, else the
// environment variable DROVENTA_HEAD_TRACKER; empty when neither is set.
std::string HeadTrackerLibraryPath(const char* setting);

// Loads the library at the path. Null when the path is empty, relative,
// longer than HEAD_TRACKER_PATH_MAX, or the library does not load.
void* OpenHeadTrackerLibrary(const std::string& path);

// The entry point of that name, or null.
void* FindHeadTrackerEntry(void* library, const char* name);

// Frees the library: 1 when freed, 0 when it could not be (or was null).
int CloseHeadTrackerLibrary(void* library);
