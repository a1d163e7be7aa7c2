#include "input/head_tracking.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/config.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/command_line.h"
#include "base/config.h"
#include "base/crc32.h"
#include "gfx/device_caps.h"
#include "base/fixed_math.h"
#include "input/game_controllers.h"
#include "input/head_tracking.h"
#include "base/language.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "app/window_messages.h"

namespace {

// The test's own handle on the stand-in library: the program's load of the
// same path shares it, so the Fake* controls reach the copy the program
// calls.
class FakeLibrary {
 public:
  explicit FakeLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    // After a failed load the function pointers stay null, so a test must check loaded() before it
    // uses the other methods.
    if (!handle_) return;
    fail_ = reinterpret_cast<void (*)(const char*)>(dlsym(handle_, "FakeHeadTrackerFail"));
    setFrame_ = reinterpret_cast<void (*)(uint16_t, uint16_t, float, float)>(dlsym(handle_, "FakeHeadTrackerSetFrame"));
    calls_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "FakeHeadTrackerCalls"));
    // The library's log and failure setting can outlive one user of it, so each holder starts by
    // clearing them.
    reinterpret_cast<void (*)()>(dlsym(handle_, "FakeHeadTrackerReset"))();
  }
  ~FakeLibrary() {
    // Drops this object's own reference; the library stays mapped while the program still holds
    // one.
    if (handle_) dlclose(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }
  void Fail(const char* entry) { fail_(entry); }
  void SetFrame(uint16_t status, uint16_t frame, float yaw, float pitch) { setFrame_(status, frame, yaw, pitch); }
  std::string Calls() { return calls_(); }

 private:
  void* handle_;
  void (*fail_)(const char*) = nullptr;
  void (*setFrame_)(uint16_t, uint16_t, float, float) = nullptr;
  const char* (*calls_)() = nullptr;
};

// snprintf cuts a path that doesn't fit and still ends it with a zero.
void UseLibrary(const std::string& path) { std::snprintf(HeadTrackerLibrary, sizeof HeadTrackerLibrary, "%s", path.c_str()); }

class HeadTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DROVENTA_HEAD_TRACKER");
    UseLibrary("");
    MainWindow = reinterpret_cast<HWND>(0x1234);
    HeadTrackerState = 0;
  }
  void TearDown() override {
    UnloadHeadTracker();
    MainWindow = nullptr;
    unsetenv("DROVENTA_HEAD_TRACKER");
  }
};

TEST_F(HeadTracking, NoLibraryMeansNoHeadTracker) {
  // One character more than HEAD_TRACKER_PATH_MAX, counting the leading slash.
  const std::string tooLong = "/" + std::string(HEAD_TRACKER_PATH_MAX, 'a');
  for (const std::string& path : {std::string(""), std::string("libfake.so"), std::string("tests/libfake.so"),
                                  std::string("/nonexistent/libhead.so"), tooLong}) {
    UseLibrary(path);
    EXPECT_EQ(LoadHeadTracker(), 1) << path;
  }
  // With no library loaded these calls return 1 and call nothing, while unloading returns 0.
  EXPECT_EQ(StartHeadTracking(), 1);
  EXPECT_EQ(StopHeadTracking(), 1);
  HeadTrackerData data;
  EXPECT_EQ(GetHeadTrackerData(&data), 1);
  EXPECT_EQ(UnloadHeadTracker(), 0);
  EXPECT_EQ(HeadTrackerState, 0) << "nothing was loaded, so nothing changes";
}

TEST_F(HeadTracking, ALibraryWithoutEveryEntryPointIsNotUsable) {
  FakeLibrary fake(DROVENTA_FAKE_HEAD_TRACKER_PARTIAL);
  ASSERT_TRUE(fake.loaded());
  UseLibrary(DROVENTA_FAKE_HEAD_TRACKER_PARTIAL);
  // 2 means that a library was found but can't be used, as opposed to 1 for no library at all.
  EXPECT_EQ(LoadHeadTracker(), 2);
  EXPECT_EQ(fake.Calls(), "") << "nothing is called before every entry point is found";
  EXPECT_EQ(StartHeadTracking(), 1);
}

// Each case fails one step later than the one before. Once the window is registered, a failure
// must unregister it again; when the registration itself fails there is nothing to undo.
TEST_F(HeadTracking, ARefusedRegistrationFreesTheLibrary) {
  struct Case {
    const char* failing;
    const char* calls;
  } cases[] = {
      {"RegisterWindowHandle", "RegisterWindowHandle(window);"},
      {"QueryVersion", "RegisterWindowHandle(window);QueryVersion;UnregisterWindowHandle;"},
      {"RequestData", "RegisterWindowHandle(window);QueryVersion;RequestData(6);UnregisterWindowHandle;"},
      {"RegisterProgramProfileID",
       "RegisterWindowHandle(window);QueryVersion;RequestData(6);RegisterProgramProfileID(2307);"
       "UnregisterWindowHandle;"},
  };
  for (const Case& c : cases) {
    FakeLibrary fake(DROVENTA_FAKE_HEAD_TRACKER);
    ASSERT_TRUE(fake.loaded());
    fake.Fail(c.failing);
    UseLibrary(DROVENTA_FAKE_HEAD_TRACKER);
    EXPECT_EQ(LoadHeadTracker(), 2) << c.failing;
    // The log can still be read after the program has let the library go, because the test's own
    // handle keeps it mapped.
    EXPECT_EQ(fake.Calls(), c.calls) << c.failing;
    EXPECT_EQ(StartHeadTracking(), 1) << c.failing;
  }
}

TEST_F(HeadTracking, ALoadedLibraryRegistersAndDeliversFrames) {
  FakeLibrary fake(DROVENTA_FAKE_HEAD_TRACKER);
  ASSERT_TRUE(fake.loaded());
  // The setting is empty here, so the environment variable supplies the path.
  setenv("DROVENTA_HEAD_TRACKER", DROVENTA_FAKE_HEAD_TRACKER, 1);
  ASSERT_EQ(LoadHeadTracker(), 0);
  EXPECT_EQ(fake.Calls(), "RegisterWindowHandle(window);QueryVersion;RequestData(6);RegisterProgramProfileID(2307);");
  EXPECT_EQ(LoadHeadTracker(), 0) << "loaded already";
  // The log begins with that name, so the search starts at 10 to step over the first entry and
  // find any second one.
  EXPECT_EQ(fake.Calls().find("RegisterWindowHandle", 10), std::string::npos) << "registered once";

  EXPECT_EQ(StartHeadTracking(), 0);
  fake.SetFrame(0, 41, 8191.5f, -4000.0f);
  HeadTrackerData data{};
  ASSERT_EQ(GetHeadTrackerData(&data), 0);
  EXPECT_EQ(data.status, 0);
  EXPECT_EQ(data.frame, 41);
  EXPECT_EQ(data.yaw, 8191.5f);
  EXPECT_EQ(data.pitch, -4000.0f);
  EXPECT_EQ(data.fields, HEAD_FIELD_PITCH | HEAD_FIELD_YAW);

  // The library's failure must reach the caller as a nonzero result.
  fake.Fail("GetData");
  EXPECT_NE(GetHeadTrackerData(&data), 0);
  fake.Fail("StopDataTransmission");
  EXPECT_NE(StopHeadTracking(), 0) << "the library's own result";

  // Returns 1 when there was a library to release and 0 when there was none, as the second call
  // below shows.
  EXPECT_EQ(UnloadHeadTracker(), 1);
  EXPECT_EQ(HeadTrackerState, 2);
  std::string calls = fake.Calls();
  // "UnregisterWindowHandle;" is 23 characters long, so this compares the last call in the log.
  EXPECT_EQ(calls.substr(calls.size() - 23), "UnregisterWindowHandle;");
  EXPECT_EQ(UnloadHeadTracker(), 0) << "once only";
  // Reading after the unload must return 1 and not call through a pointer into the released
  // library.
  EXPECT_EQ(GetHeadTrackerData(&data), 1);
}

TEST_F(HeadTracking, TheSettingWinsOverTheEnvironment) {
  FakeLibrary fake(DROVENTA_FAKE_HEAD_TRACKER);
  // The variable names a library that doesn't exist, so the load below can succeed only through
  // the setting.
  setenv("DROVENTA_HEAD_TRACKER", "/nonexistent/libhead.so", 1);
  UseLibrary(DROVENTA_FAKE_HEAD_TRACKER);
  EXPECT_EQ(LoadHeadTracker(), 0);
  UseLibrary("");
  // A load while one is already in place just returns 0, so the library has to go first for the
  // variable to be tried.
  UnloadHeadTracker();
  EXPECT_EQ(LoadHeadTracker(), 1);
}

}  // namespace
