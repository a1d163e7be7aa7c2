// A stand-in for the head tracker's library, loaded by the tests. Besides
// the entry points the program calls it exports a few Fake* functions with
// which a test makes an entry fail, sets the frame it delivers and reads
// back the calls it received. Built a second time without HT_ReCenter to
// stand for a library that lacks an entry point.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/headtracker.h"

namespace {

std::string Calls;
std::string Failing;
HeadTrackerData Frame = {};

int Result(const char* entry) { return Failing == entry ? 1 : 0; }

void Log(const std::string& call) { Calls += call + ";"; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void FakeHeadTrackerFail(const char* entry) { Failing = entry ? entry : ""; }

__attribute__((visibility("default"))) void FakeHeadTrackerSetFrame(uint16_t status, uint16_t frame, float yaw,
                                                                    float pitch) {
  Frame = HeadTrackerData{};
  Frame.status = status;
  Frame.frame = frame;
  Frame.fields = HEAD_FIELD_PITCH | HEAD_FIELD_YAW;
  Frame.yaw = yaw;
  Frame.pitch = pitch;
}

__attribute__((visibility("default"))) const char* FakeHeadTrackerCalls() { return Calls.c_str(); }

__attribute__((visibility("default"))) void FakeHeadTrackerReset() {
  Calls.clear();
  Failing.clear();
  Frame = HeadTrackerData{};
}

__attribute__((visibility("default"))) int HT_RegisterWindowHandle(void* window) {
  Log(window ? "RegisterWindowHandle(window)" : "RegisterWindowHandle(null)");
  return Result("RegisterWindowHandle");
}

__attribute__((visibility("default"))) int HT_UnregisterWindowHandle() {
  Log("UnregisterWindowHandle");
  return Result("UnregisterWindowHandle");
}

__attribute__((visibility("default"))) int HT_RegisterProgramProfileID(uint16_t profile) {
  Log("RegisterProgramProfileID(" + std::to_string(profile) + ")");
  return Result("RegisterProgramProfileID");
}

__attribute__((visibility("default"))) int HT_QueryVersion(uint16_t* version) {
  Log("QueryVersion");
  *version = 0x0401;
  return Result("QueryVersion");
}

__attribute__((visibility("default"))) int HT_RequestData(uint16_t mask) {
  Log("RequestData(" + std::to_string(mask) + ")");
  return Result("RequestData");
}

__attribute__((visibility("default"))) int HT_GetData(HeadTrackerData* data) {
  Log("GetData");
  if (Result("GetData")) return 1;
  *data = Frame;
  return 0;
}

__attribute__((visibility("default"))) int HT_StartCursor() { Log("StartCursor"); return 0; }
__attribute__((visibility("default"))) int HT_StopCursor() { Log("StopCursor"); return 0; }
#ifndef FAKE_HEAD_TRACKER_PARTIAL
__attribute__((visibility("default"))) int HT_ReCenter() { Log("ReCenter"); return 0; }
#endif

__attribute__((visibility("default"))) int HT_StartDataTransmission() {
  Log("StartDataTransmission");
  return Result("StartDataTransmission");
}

__attribute__((visibility("default"))) int HT_StopDataTransmission() {
  Log("StopDataTransmission");
  return Result("StopDataTransmission");
}

}  // extern "C"
