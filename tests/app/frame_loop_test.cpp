/*
 * Drives RunFrame one frame at a time and checks its timing, its calls and its message handling. A
 * fake tick count replaces the real clock, so each test chooses how long a frame took and can read
 * the pacing sleep from how far the clock moved. A Probe serves as root screen: its update notes
 * the globals as they are at that moment and decides which screen comes next. The clock, device,
 * messages and most settings are shared globals, so SetUp resets them and TearDown gives back the
 * real clock and the usual graphics backend.
 */
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include "gfx/engine/engine_device.h"
#include "platform/d3d_object.h"

#include <cstring>
#include <vector>

#include "ui/button_list.h"
#include "app/main_window.h"
#include "ui/message_list.h"
#include "ui/screen.h"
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
#include "gfx/palette.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "race/game_state.h"

namespace {

constexpr uint32_t kStart = 100000;

struct Probe {
  // Must stay the first member: ProbeUpdate casts the Screen pointer it is given back to a Probe.
  Screen head;
  Screen* next = nullptr;  // what the update returns; itself when null and returnSelf
  bool returnSelf = true;
  int updates = 0;
  // -1 cannot be mistaken for a value seen by an update that ran.
  int32_t buttonsSeen = -1;
  int32_t noRenderSeen = -1;
};

Screen* ProbeUpdate(Screen* s) {
  Probe* p = reinterpret_cast<Probe*>(s);
  p->updates++;
  p->buttonsSeen = ButtonCount;
  p->noRenderSeen = NoRender;
  if (p->next) return p->next;
  return p->returnSelf ? s : nullptr;
}

std::vector<UINT> dispatched;
LRESULT RecordProc(HWND, UINT message, WPARAM, LPARAM) {
  dispatched.push_back(message);
  return 0;
}

class FrameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    MSG m;
    // The queue outlives a test, so messages left by an earlier one are taken out before recording
    // starts.
    while (PeekWindowMessage(&m)) {
    }
    SetWindowProcedure(RecordProc);
    dispatched.clear();
    SetupPalette();
    ClearMessages();
    std::memset(&Messages, 0, sizeof Messages);
    ProgramMode = MODE_NORMAL;
    CfgGameLimitFps = 1;
    CfgMinFrameTime = 10;
    CfgMinSleep = 0;
    MenuFrameMs = 25;
    GameState = GAME_NONE;
    SessionNoViewedCar = 0;
    TimeScale = 1.0f;
    TimeStopped = 0;
    QuitRequested = 0;
    ScreenWidth = 800;
    ScreenHeight = 600;
    RandomSeed = 0;
    // The fake clock must be on before StartClocks, or the first frame would be measured from the
    // real time.
    SetFakeTickCount(true, kStart);
    StartClocks();
    InitScreen(&probe.head, nullptr, ProbeUpdate, nullptr);
    // A recording graphics device, so frames are begun and presented.
    SetD3DBackend(D3D_BACKEND_RECORDING);
    SetRecordingAdapters({});
    ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
    ASSERT_EQ(CreateEngineDevice(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10)), 1, 0), 0);
  }
  void TearDown() override {
    // The device is shut down while the backend that created it is still chosen.
    ShutdownDevice();
    SetD3DBackend(D3D_BACKEND_GL);
    SetFakeTickCount(false, 0);
  }

  // Runs one frame that took the given wall time before pacing.
  Screen* Frame(uint32_t elapsed) {
    // Counts from the end of the last frame, its sleep included: with FrameTick at 100000, 20
    // gives a clock of 100020.
    SetFakeTickCount(true, static_cast<uint32_t>(FrameTick) + elapsed);
    return RunFrame(&probe.head);
  }

  Probe probe;
};

TEST_F(FrameLoop, RandomSeedTakesOneStepPerFrame) {
  struct Case {
    // The expected values follow 5 * seed + 1, modulo 65536: 13107 gives 65536, which wraps to 0,
    // and 40000 gives 200001, which leaves 3393.
    int32_t before, after;
  } cases[] = {{65535, 65532}, {0, 1}, {1, 6}, {13107, 0}, {40000, 3393}};
  for (const Case& c : cases) {
    RandomSeed = c.before;
    Frame(20);
    EXPECT_EQ(RandomSeed, c.after) << c.before;
  }
}

// The sleep fills the frame up to its wanted length and is never below the minimum sleep. Menus,
// and a race without a viewed car, want the longer of 25 ms and the limit: 25 - 3 = 22, or 40 - 3
// = 37.
TEST_F(FrameLoop, PacingSleepFollowsTheLimits) {
  struct Case {
    const char* what;
    int mode, limitFps, minFrame, minSleep, gameState, noViewedCar, menuMs;
    uint32_t elapsed;
    int32_t sleep;
  } cases[] = {
      {"default limit", MODE_NORMAL, 1, 10, 0, GAME_NONE, 0, 25, 3, 7},
      {"frame already long enough", MODE_NORMAL, 1, 10, 0, GAME_NONE, 0, 25, 12, 0},
      {"menus", MODE_NORMAL, 1, 10, 0, GAME_IDLE, 0, 25, 3, 22},
      {"race without a viewed car", MODE_NORMAL, 1, 10, 0, GAME_RACE, 1, 25, 3, 22},
      {"no limit in a race", MODE_NORMAL, 0, 10, 0, GAME_RACE, 0, 25, 3, 0},
      {"only the minimum sleep", MODE_NORMAL, 0, 10, 5, GAME_RACE, 0, 25, 3, 5},
      {"dedicated host always limited", MODE_INVISIBLE, 0, 10, 0, GAME_RACE, 0, 25, 3, 7},
      {"menu pace below the limit", MODE_NORMAL, 1, 40, 0, GAME_IDLE, 0, 25, 3, 37},
      {"minimum sleep above the gap", MODE_NORMAL, 1, 10, 15, GAME_NONE, 0, 25, 3, 15},
      {"frame time clamped to 100", MODE_NORMAL, 1, 500, 0, GAME_NONE, 0, 25, 3, 97},
      {"frame time clamped to 10", MODE_NORMAL, 1, 2, 0, GAME_NONE, 0, 25, 3, 7},
  };
  for (const Case& c : cases) {
    ProgramMode = c.mode;
    CfgGameLimitFps = c.limitFps;
    CfgMinFrameTime = c.minFrame;
    CfgMinSleep = c.minSleep;
    GameState = c.gameState;
    SessionNoViewedCar = c.noViewedCar;
    MenuFrameMs = c.menuMs;
    int32_t before = FrameTick;
    Frame(c.elapsed);
    // Whatever the clock moved beyond the given time was slept: from 100000 with 3 ms elapsed, a
    // FrameTick of 100010 means 7.
    EXPECT_EQ(FrameTick - before - static_cast<int32_t>(c.elapsed), c.sleep) << c.what;
    EXPECT_EQ(ElapsedMs, static_cast<int32_t>(c.elapsed) + c.sleep) << c.what;
    EXPECT_EQ(GetTickCount(), static_cast<uint32_t>(FrameTick)) << c.what;  // slept exactly that long
  }
}

// The reset comes before the frame time is worked out, so 2500 ms at scale 2 count as 2500 and not
// 5000. A frame of 2000 ms does not trigger it yet, and scales of 1 or less are left alone.
TEST_F(FrameLoop, LongFrameResetsATimeScaleAboveOne) {
  CfgGameLimitFps = 0;
  struct Case {
    float scale;
    uint32_t elapsed;
    int32_t frameMs;
    float scaleAfter;
    bool message;
  } cases[] = {{2.0f, 2500, 2500, 1.0f, true},
               {0.5f, 2500, 1250, 0.5f, false},
               {2.0f, 2000, 4000, 2.0f, false},
               {1.0f, 3000, 3000, 1.0f, false}};
  for (const Case& c : cases) {
    std::memset(&Messages, 0, sizeof Messages);
    TimeScale = c.scale;
    int32_t clock = GameClockMs;
    Frame(c.elapsed);
    EXPECT_EQ(FrameMs, c.frameMs) << c.scale << " " << c.elapsed;
    EXPECT_EQ(GameClockMs, clock + c.frameMs);
    EXPECT_FLOAT_EQ(TimeScale, c.scaleAfter);
    EXPECT_EQ(Messages.count, c.message ? 1 : 0);
    if (c.message) {
      EXPECT_STREQ(Messages.visible[0].text, "Time x 1.000");
      // Messages keep a pointer to their colour, so the address is compared.
      EXPECT_EQ(Messages.visible[0].colour, &Palette[18]);
    }
  }
}

TEST_F(FrameLoop, FrameTimeIsTruncatedTowardZero) {
  CfgGameLimitFps = 0;
  struct Case {
    uint32_t elapsed;
    float scale;
    int32_t frameMs;
  } cases[] = {{7, 0.26f, 1}, {3, 0.3f, 0}, {10, 1.0f, 10}, {9, 0.999f, 8}, {1000, 0.0f, 0}};
  for (const Case& c : cases) {
    TimeScale = c.scale;
    Frame(c.elapsed);
    EXPECT_EQ(FrameMs, c.frameMs) << c.elapsed << " x " << c.scale;
  }
}

TEST_F(FrameLoop, StoppedTimeKeepsTheGameClockWhileWallTimeRuns) {
  Frame(20);
  int32_t clock = GameClockMs;
  TimeStopped = 1;
  // All longer than the 10 ms limit, so no sleep is added to the elapsed time.
  for (uint32_t elapsed : {30u, 500u, 5000u}) {
    Frame(elapsed);
    EXPECT_EQ(FrameMs, 0);
    EXPECT_EQ(ElapsedMs, static_cast<int32_t>(elapsed));
    EXPECT_EQ(GameClockMs, clock);
  }
  TimeStopped = 0;
  Frame(40);
  // The time that passed while stopped is not made up afterwards.
  EXPECT_EQ(GameClockMs, clock + 40);
}

// The tick count passes its 32-bit end between the two readings: 0x10 - 0xFFFFFFF0 is 0x20 in
// unsigned arithmetic, which is 32 ms.
TEST_F(FrameLoop, TickWrapStillGivesThePositiveElapsedTime) {
  SetFakeTickCount(true, 0xFFFFFFF0u);
  StartClocks();
  SetFakeTickCount(true, 0x10u);
  RunFrame(&probe.head);
  EXPECT_EQ(ElapsedMs, 32);
}

TEST_F(FrameLoop, BlinkColoursFollowTheGameClock) {
  CfgGameLimitFps = 0;
  Frame(600);  // clock 600: second half of the second
  EXPECT_EQ(std::memcmp(&BlinkColours[1], &Palette[20], sizeof(Colour)), 0);
  // Brings the clock to 1100, which is 100 ms into the next second.
  Frame(500);  // clock 1100: first half
  EXPECT_EQ(std::memcmp(&BlinkColours[1], &Palette[2], sizeof(Colour)), 0);
}

TEST_F(FrameLoop, ButtonsAreEmptiedBeforeTheUpdateAndWheelBytesAfter) {
  ButtonCount = 5;
  KeyState[4] = 1;
  KeyState[5] = 1;
  Frame(20);
  // Noted inside the update, so it shows that the 5 buttons were gone before the update ran.
  EXPECT_EQ(probe.buttonsSeen, 0);
  EXPECT_EQ(KeyState[4], 0);
  EXPECT_EQ(KeyState[5], 0);
}

// The update must run in each case, even when nothing is drawn. A dedicated host with a window
// still draws.
TEST_F(FrameLoop, NothingIsDrawnWithoutGraphicsOrScreenSize) {
  struct Case {
    int mode;
    int32_t width, height;
    int32_t noRender;
  } cases[] = {{MODE_NORMAL, 800, 600, 0}, {MODE_DEDICATED, 800, 600, 0}, {MODE_NOGFX, 800, 600, 1},
               {MODE_INVISIBLE, 0, 0, 1},  {MODE_NORMAL, 0, 600, 1},      {MODE_NORMAL, 800, 0, 1}};
  for (const Case& c : cases) {
    ProgramMode = c.mode;
    ScreenWidth = c.width;
    ScreenHeight = c.height;
    Frame(20);
    EXPECT_EQ(probe.noRenderSeen, c.noRender) << c.mode << " " << c.width << "x" << c.height;
    EXPECT_EQ(probe.updates > 0, true);
  }
}

// The expected scale is 1 / CfgUserLOD, times 1024 / width when the width counts: 0.5 gives 2 at
// 1024 and 1 at 2048.
TEST_F(FrameLoop, LevelOfDetailScale) {
  CfgUserLOD = 0.5f;
  CfgWidthAffectsLOD = 1;
  ScreenWidth = 1024;
  Frame(20);
  EXPECT_FLOAT_EQ(LodScale, 2.0f);
  CfgWidthAffectsLOD = 0;
  Frame(20);
  EXPECT_FLOAT_EQ(LodScale, 2.0f);
  CfgWidthAffectsLOD = 1;
  ScreenWidth = 2048;
  Frame(20);
  EXPECT_FLOAT_EQ(LodScale, 1.0f);
  ScreenWidth = 0;  // no screen: no division by zero
  Frame(20);
  EXPECT_FLOAT_EQ(LodScale, 2.0f);
  // SetUp does not set this value, so the test puts it back itself.
  CfgUserLOD = 1.0f;
}

// A root that returns another screen hands over to it: RunFrame passes it on, and this is no
// reason to quit.
TEST_F(FrameLoop, RootScreenReplacesItself) {
  Probe other;
  InitScreen(&other.head, nullptr, ProbeUpdate, nullptr);
  probe.next = &other.head;
  EXPECT_EQ(Frame(20), &other.head);
  EXPECT_EQ(QuitRequested, 0);
}

TEST_F(FrameLoop, NullRootEndsTheProgramWithoutTakingMessages) {
  probe.returnSelf = false;
  PostWindowMessage(nullptr, WM_PAINT, 0, 0);
  EXPECT_EQ(Frame(20), nullptr);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_TRUE(dispatched.empty());
  MSG m;
  // Taking the message here also empties the queue again.
  EXPECT_TRUE(PeekWindowMessage(&m));  // still waiting in the queue
}

// The quit message is not handed to the window procedure, but the key message queued after it
// still is, and the frame returns its screen as usual.
TEST_F(FrameLoop, MessagePumpEmptiesTheQueueAndQuitGoesOn) {
  PostWindowMessage(nullptr, WM_PAINT, 0, 0);
  PostWindowMessage(nullptr, WM_QUIT, 0, 0);
  PostWindowMessage(nullptr, WM_KEYDOWN, 65, 0);
  EXPECT_EQ(Frame(20), &probe.head);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(dispatched, (std::vector<UINT>{WM_PAINT, WM_KEYDOWN}));
  MSG m;
  EXPECT_FALSE(PeekWindowMessage(&m));
}

TEST_F(FrameLoop, LoopRunsUntilAQuitOrTheFrameCount) {
  RunFrameLoop(&probe.head, 5);
  EXPECT_EQ(probe.updates, 5);
  EXPECT_EQ(QuitRequested, 1);

  // The first run left this at 1, which would count as a quit for the second.
  QuitRequested = 0;
  probe.updates = 0;
  PostWindowMessage(nullptr, WM_QUIT, 0, 0);
  // A count of 0 sets no limit; only the waiting quit message ends this run, after one update.
  RunFrameLoop(&probe.head, 0);
  EXPECT_EQ(probe.updates, 1);
}

int hookCalls = 0;
// Adds the argument's value rather than 1, so a total of 3 shows both a single call and the right
// argument.
void Hook(void* argument) { hookCalls += *static_cast<int*>(argument); }

TEST_F(FrameLoop, FrameHookRunsOnlyWhenSomethingIsDrawn) {
  int weight = 3;
  FrameHook = Hook;
  FrameHookArgument = &weight;
  Frame(20);
  EXPECT_EQ(hookCalls, 3);
  ProgramMode = MODE_NOGFX;
  Frame(20);
  EXPECT_EQ(hookCalls, 3);
  // The argument points to a local variable, so the hook must be gone before this test returns.
  FrameHook = nullptr;
}

}  // namespace
