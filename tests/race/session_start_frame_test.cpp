// What a session's start, frames and teardown do around the race itself:
// the cursor over the race, the camera each frame starts from, the
// controls of a retired car and the head tracker's data.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/config.h"
#include "input/head_tracking.h"
#include "base/main_window_handle.h"
#include "ui/message_list.h"
#include "net/network_debug.h"
#include "net/outsim.h"
#include "gfx/scene_choices.h"
#include "ui/screen.h"
#include "gfx/camera.h"
#include "platform/window.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/session_end.h"
#include "race/session_update.h"
#include "support/session_rig.h"
#include "vehicle/car.h"

namespace {

TEST(SessionStartFrame, TheCursorHidesOverTheRaceAndShowsForScreensNamesAndTheEnd) {
  SessionRig rig;
  rig.MakeRace(0);
  Screen owner{};
  Screen dialog{};
  // A known start, so that each later change of the cursor comes from the session. The owner is
  // handed to the session because its child screen is what tells a dialog is open.
  ShowSystemCursor(true);
  CfgShowNames = 0;
  GameSession* session = StartGameSession(&owner, SM_LIVE, 0);
  ASSERT_NE(session, nullptr);
  rig.Frame();
  EXPECT_EQ(session->cursorHidden, 1);
  EXPECT_FALSE(IsSystemCursorShown());

  owner.child = &dialog;  // a dialog over the race wants the cursor
  rig.Frame();
  EXPECT_EQ(session->cursorHidden, 0);
  EXPECT_TRUE(IsSystemCursorShown());

  owner.child = nullptr;
  CfgShowNames = 1;  // the connection list wants it too
  rig.Frame();
  EXPECT_EQ(session->cursorHidden, 0);
  EXPECT_TRUE(IsSystemCursorShown());

  // Hidden once more, so that the teardown has a cursor to give back.
  CfgShowNames = 0;
  rig.Frame();
  EXPECT_FALSE(IsSystemCursorShown());
  EndCurrentSession();
  // The frame after the request carries the teardown; session must not be used once CurrentSession
  // is null.
  rig.Frame();
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_TRUE(IsSystemCursorShown()) << "the teardown gives the hidden cursor back";
}

TEST(SessionStartFrame, TheIntroLeavesTheCursorAlone) {
  SessionRig rig;
  rig.MakeRace(0);
  Screen owner{};
  ShowSystemCursor(true);
  CfgShowNames = 0;
  // The settings are those under which a live session hides the cursor, so only the mode makes the
  // difference.
  GameSession* session = StartGameSession(&owner, SM_INTRO, 0);
  ASSERT_NE(session, nullptr);
  rig.Frame();
  EXPECT_EQ(session->cursorHidden, 0);
  EXPECT_TRUE(IsSystemCursorShown());
  MarkSessionEnded(session);
  rig.Frame();
  EXPECT_TRUE(IsSystemCursorShown());
}

TEST(SessionStartFrame, EachFrameStartsFromTheDefaultCamera) {
  SessionRig rig;
  rig.MakeRace(0);
  ASSERT_NE(rig.Start(), nullptr);
  CurrentView = &PreviewCamera;  // left behind by a view that borrowed the camera
  rig.Frame();
  EXPECT_EQ(CurrentView, &DefaultCamera);
}

TEST(SessionStartFrame, ARetiredCarsControlsAreNotActive) {
  SessionRig rig;
  rig.MakeRace(0);
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  ASSERT_NE(session->localCar, nullptr);
  rig.Frame();
  rig.Frame();
  EXPECT_GT(session->controlSeconds, 0.0f);
  session->localCar->retired = 1;
  rig.Frame();
  // Retiring sets the time back to 0 rather than just stopping it, and it grows again once the
  // flag is cleared.
  EXPECT_EQ(session->controlSeconds, 0.0f);
  session->localCar->retired = 0;
  rig.Frame();
  EXPECT_GT(session->controlSeconds, 0.0f);
}

// The stand-in head tracker library, shared with the program's load of it.
class FakeTracker {
 public:
  // Opening a library that is already loaded gives the same copy with the same state, so a failure
  // set here reaches the program and the program's calls show up here. RTLD_LOCAL keeps its
  // symbols out of the global scope, hence the lookups through the handle.
  FakeTracker() : handle_(dlopen(DROVENTA_FAKE_HEAD_TRACKER, RTLD_NOW | RTLD_LOCAL)) {
    // After a failed load fail_ and calls_ stay null, so a test must assert loaded() before it
    // uses Fail or CallsSinceMark.
    if (!handle_) return;
    reinterpret_cast<void (*)()>(dlsym(handle_, "FakeHeadTrackerReset"))();
    fail_ = reinterpret_cast<void (*)(const char*)>(dlsym(handle_, "FakeHeadTrackerFail"));
    calls_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "FakeHeadTrackerCalls"));
  }
  ~FakeTracker() {
    // Drops this object's reference only; the library stays while the program holds its own.
    if (handle_) dlclose(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }
  void Fail(const char* entry) { fail_(entry); }
  // The calls made since the mark, and a new mark.
  std::string CallsSinceMark() {
    const std::string all = calls_();
    // substr throws for a start past the end, so a mark beyond a log that has become shorter is
    // cut to its size and gives an empty string.
    std::string since = all.substr(mark_ < all.size() ? mark_ : all.size());
    mark_ = all.size();
    return since;
  }

 private:
  void* handle_;
  void (*fail_)(const char*) = nullptr;
  const char* (*calls_)() = nullptr;
  size_t mark_ = 0;
};

class SessionHeadTracker : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DROVENTA_HEAD_TRACKER");
    std::snprintf(HeadTrackerLibrary, sizeof HeadTrackerLibrary, "%s", DROVENTA_FAKE_HEAD_TRACKER);
    // Only a non-null value, with no window behind it; TearDown must clear it again.
    MainWindow = reinterpret_cast<HWND>(0x1234);
  }
  void TearDown() override {
    UnloadHeadTracker();
    HeadTrackerLibrary[0] = 0;
    HeadTrackerState = 0;
    MainWindow = nullptr;
  }
};

TEST_F(SessionHeadTracker, TheSessionStartsAndStopsTheTrackersData) {
  FakeTracker fake;
  ASSERT_TRUE(fake.loaded());
  HeadTrackerState = LoadHeadTracker();
  ASSERT_EQ(HeadTrackerState, 0);
  // Drops the calls made while loading, so that the next read holds just those of the session
  // start.
  fake.CallsSinceMark();
  SessionRig rig;
  rig.MakeRace(0);
  ASSERT_NE(rig.Start(), nullptr);
  EXPECT_EQ(fake.CallsSinceMark(), "StartDataTransmission;");
  EndCurrentSession();
  rig.Frame();
  // Searched for rather than compared whole, as other calls may be logged between the start and
  // the stop.
  EXPECT_NE(fake.CallsSinceMark().find("StopDataTransmission;"), std::string::npos);
  EXPECT_EQ(HeadTrackerState, 0) << "a tracker that stopped stays loaded";
}

TEST_F(SessionHeadTracker, ATrackerThatCannotStartOrStopIsUnloadedAndTheSessionRunsOn) {
  for (const char* failing : {"StartDataTransmission", "StopDataTransmission"}) {
    // Made anew in each pass: the constructor's reset clears the log and the failure set in the
    // pass before.
    FakeTracker fake;
    ASSERT_TRUE(fake.loaded());
    HeadTrackerState = LoadHeadTracker();
    ASSERT_EQ(HeadTrackerState, 0) << failing;
    // Set after the load, so that loading succeeds and only the session's own call fails.
    fake.Fail(failing);
    SessionRig rig;
    rig.MakeRace(0);
    GameSession* session = rig.Start();
    ASSERT_NE(session, nullptr) << failing;
    rig.Frame();
    EXPECT_EQ(session->running, 1) << failing;
    EndCurrentSession();
    rig.Frame();
    EXPECT_EQ(CurrentSession, nullptr) << failing;
    // State 2 is reached from either failure, while the session starts, runs and ends as usual.
    EXPECT_EQ(HeadTrackerState, 2) << failing;
  }
}

TEST_F(SessionHeadTracker, NoTrackerMeansNothingToStart) {
  HeadTrackerState = 2;
  // A state other than 0 is handed back unchanged.
  EXPECT_EQ(StartSessionHeadTracking(), 2);
  HeadTrackerState = 1;
  EXPECT_EQ(StartSessionHeadTracking(), 1);
}

}  // namespace

namespace {

TEST(SessionStartFrame, ARestartBuildsAgainTheModelOfACarThatLostItsGraphics) {
  SessionRig rig;
  rig.MakeRace(0);
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  Car* car = session->localCar;
  ASSERT_NE(car, nullptr);
  // A one-letter name makes the expected message text known.
  CurrentRace->slots[0].info.name[0] = 'A';
  CurrentRace->slots[0].info.name[1] = 0;
  // The repair is done with and without network debugging; only the message depends on it. The
  // message count is cleared in each pass so that a line from an earlier one cannot match.
  for (int debug : {0, 1}) {
    NetworkDebug = debug;
    Messages.count = 0;
    car->missingTexture = 1;
    StartRace(session, 0, 0, 0);
    EXPECT_EQ(car->missingTexture, 0) << debug;
    EXPECT_EQ(CarModelRebuild, 0) << debug;
    const std::string line = Messages.count ? Messages.visible[Messages.count - 1].text : "";
    EXPECT_EQ(line.find("Texture repair : A") != std::string::npos, debug == 1) << line;
  }
  NetworkDebug = 0;
  EXPECT_EQ(RepairCarModel(&CurrentRace->slots[0]), 0) << "a car with its graphics is left alone";
}

}  // namespace

namespace {

TEST(SessionOutSim, AnglesFromTheOrientation) {
  struct Case {
    // Stored row by row, so the forward axis is r[1], r[4], r[7]. In the second case that is (-1,
    // 0, 0), a heading of a quarter turn; in the third it is (0, 0.0005, 1), too steep to give a
    // heading.
    float r[9];
    float heading, pitch, roll;
  } cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0f, 0.0f, 0.0f},
      // Turned a quarter left: the forward axis (second column) points along -x.
      {{0, -1, 0, 1, 0, 0, 0, 0, 1}, 1.5707964f, 0.0f, 0.0f},
      // Pointing straight up: r1 and r4 within 0.001, every angle 0.
      {{1, 0, 0, 0, 0.0005f, -1, 0, 1, 0.0005f}, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float a[3];
    OutSimAngles(c.r, a);
    EXPECT_NEAR(a[0], c.heading, 1e-5f);
    EXPECT_NEAR(a[1], c.pitch, 1e-5f);
    EXPECT_NEAR(a[2], c.roll, 1e-5f);
  }
}

TEST(SessionOutSim, APacketGoesOutWhenItsIntervalHasPassedAndTheEndClosesTheSocket) {
  SessionRig rig;
  rig.MakeRace(0);
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  // Set by hand after the start, so that the frames send without a configured connection.
  OutSimConnected = 1;
  CfgOutSimMode = 3;
  CfgOutSimDelay = 0;
  OutSimSendCount = 0;
  rig.Frame();
  EXPECT_EQ(OutSimSendCount, 1) << "delay 0: a packet every frame";
  EXPECT_EQ(OutSimLastStep, CurrentRace->raceClock);
  uint32_t time = 0;
  std::memcpy(&time, OutSimPacket, 4);
  // The packet's time is in milliseconds and a race step lasts 10 ms: clock 2 gives 20.
  EXPECT_EQ(time, static_cast<uint32_t>(CurrentRace->raceClock) * 10u);
  int32_t x = 0;
  std::memcpy(&x, OutSimPacket + 52, 4);
  EXPECT_EQ(x, session->viewedCar->position.x);

  CfgOutSimDelay = 100;  // a second of race time between packets
  const int32_t sentAt = OutSimLastStep;
  // A frame advances the race by two steps, so 100 steps take about 50 frames, well within the
  // limit of 200. The frame after the send must not send again, since the interval counts from the
  // last packet.
  rig.RunUntil([&] { return CurrentRace->raceClock >= sentAt + 100; }, 200);
  EXPECT_EQ(OutSimSendCount, 2);
  rig.Frame();
  EXPECT_EQ(OutSimSendCount, 2);

  CfgOutSimMode = 1;  // in-car views only
  CfgOutSimDelay = 0;
  // View mode 2 is not an in-car view and 3 is, so with delay 0 only the mode decides whether the
  // frame sends.
  ViewMode = 2;
  rig.Frame();
  EXPECT_EQ(OutSimSendCount, 2);
  ViewMode = 3;
  rig.Frame();
  EXPECT_EQ(OutSimSendCount, 3);
  // The free view open over an in-car view mode (its screen the owner's child).
  Screen owner{}, freeViewScreen{};
  owner.child = &freeViewScreen;
  session->owner = &owner;
  session->freeView = 1;
  // ViewMode is still 3, so it is the open free view that holds the packet back.
  rig.Frame();
  EXPECT_EQ(OutSimSendCount, 3);
  session->freeView = 0;
  // The owner is a local of this test; the session lets go of it before the teardown runs.
  session->owner = nullptr;

  EndCurrentSession();
  rig.Frame();
  EXPECT_EQ(OutSimConnected, 0);
  // These settings are global and would otherwise carry over into later tests.
  CfgOutSimMode = 0;
  CfgOutSimDelay = 1;
}

}  // namespace
