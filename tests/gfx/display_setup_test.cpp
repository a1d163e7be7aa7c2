/*
 * Checks graphics start-up, mode selection, the switch to a window, resizing and the frame
 * wrappers on a recording device. The functions take most of their input from globals, so a test
 * sets the screen size, settings and mode index, makes the call, then looks at both the globals
 * and the device's parameters. The fixture initialises the engine with a known mode list, and
 * StartAt creates the device where a test needs one. DisplayChangeBusy marks a change under way
 * and blocks resizing meanwhile.
 */
#include "gfx/engine/display_setup.h"

#include <gtest/gtest.h>

#include "gfx/engine/engine_device.h"
#include "base/config.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/window.h"
#include "platform/d3d_states.h"
#include "recording_engine.h"

class DisplaySetup_ : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    // The default adapter gets one extra mode, three 1024 x 768 screens side by side. It must be
    // in place before EngineInit, since the mode list is searched once that has run.
    D3DAdapterInfo a = DefaultRecordingAdapter();
    a.modes.push_back(D3DDISPLAYMODE{3072, 768, 60, D3DFMT_X8R8G8B8});
    SetRecordingAdapters({a});
    // The desktop size is fixed because the windowed size is capped from it.
    DesktopWidth = 1024;
    DesktopHeight = 768;
    MainWindow = FakeWindow();
    DisplayChangeBusy = 0;
    ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  }

  // Index of a mode of the current device.
  static int ModeIndex(int width, int height, D3DFORMAT format, int refresh) {
    const std::vector<DisplayModeRecord>& modes = CurrentDeviceRecord()->modes;
    for (size_t i = 0; i < modes.size(); i++) {
      if (modes[i].width == width && modes[i].height == height && modes[i].format == format &&
          modes[i].refresh == refresh) {
        return static_cast<int>(i);
      }
    }
    // Some callers check for -1 first, because SelectDisplayMode clamps its index and would
    // quietly take mode 0.
    return -1;
  }

  // The globals must be set first, as StartGraphics takes no arguments. Clearing the calls
  // afterwards leaves only what the test itself causes.
  void StartAt(int width, int height, int windowed, int modeIndex) {
    ScreenWidth = width;
    ScreenHeight = height;
    CfgStartWindowed = windowed;
    DisplayModeIndex = modeIndex;
    ASSERT_EQ(StartGraphics(), 1);
    device = EngineDevice;
    device->calls.clear();
  }
};

TEST_F(DisplaySetup_, WideScreenOnlyInFullScreen) {
  int wide = ModeIndex(3072, 768, D3DFMT_X8R8G8B8, 60);
  ASSERT_GE(wide, 0);
  StartAt(3072, 768, 0, wide);
  EXPECT_EQ(WideScreen, 1);
  EXPECT_EQ(DisplayChangeBusy, 0);
  EXPECT_EQ(device->Params().BackBufferWidth, 3072u);
  // Stopping takes the engine down, so EngineInit has to run again before the second start. The
  // adapters are unchanged, so the index in wide still fits.
  StopGraphics();
  ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  StartAt(3072, 768, 1, wide);
  EXPECT_EQ(WideScreen, 0);
  EXPECT_TRUE(device->Params().Windowed);
}

TEST_F(DisplaySetup_, SelectDisplayModeStoresTheSettingAndResets) {
  StartAt(800, 600, 1, 0);
  int index = ModeIndex(1024, 768, D3DFMT_R5G6B5, 60);
  ASSERT_GE(index, 0);
  EXPECT_EQ(SelectDisplayMode(index), 1);
  EXPECT_EQ(CfgStartWindowed, 0);
  // The settings array holds the colour depth choice, refresh rate, width and height in that
  // order; element 0 is 0 for this 16-bit format and 1 for X8R8G8B8.
  EXPECT_EQ(CfgScreenInfo[2], 1024);
  EXPECT_EQ(CfgScreenInfo[3], 768);
  EXPECT_EQ(CfgScreenInfo[0], 0);
  EXPECT_EQ(CfgScreenInfo[1], 60);
  EXPECT_EQ(ScreenWidth, 1024);
  EXPECT_EQ(device->resetCalls, 1);
  EXPECT_FALSE(device->Params().Windowed);
  EXPECT_EQ(device->Params().BackBufferFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(DisplayChangeBusy, 0);
  // The same mode again changes nothing on the device.
  EXPECT_EQ(SelectDisplayMode(index), 1);
  EXPECT_EQ(device->resetCalls, 1);
}

TEST_F(DisplaySetup_, SelectDisplayModeClampsItsIndex) {
  StartAt(800, 600, 1, 0);
  int last = static_cast<int>(CurrentDeviceRecord()->modes.size()) - 1;
  const DisplayModeRecord& top = CurrentDeviceRecord()->modes[static_cast<size_t>(last)];
  SelectDisplayMode(100000);
  EXPECT_EQ(DisplayModeIndex, last);
  EXPECT_EQ(CfgScreenInfo[2], top.width);
  SelectDisplayMode(-7);
  EXPECT_EQ(DisplayModeIndex, 0);
  EXPECT_EQ(ScreenWidth, CurrentDeviceRecord()->modes[0].width);
}

TEST_F(DisplaySetup_, SelectDisplayModeBeforeTheDeviceOnlyRecords) {
  // There is no StartAt here: EngineInit has already listed the modes, although no device exists
  // yet.
  CfgStartWindowed = 1;
  int index = ModeIndex(800, 600, D3DFMT_X8R8G8B8, 0);
  ScreenWidth = 640;
  EXPECT_EQ(SelectDisplayMode(index), 1);
  EXPECT_EQ(DisplayModeIndex, index);
  EXPECT_EQ(CfgStartWindowed, 0);
  EXPECT_EQ(CfgScreenInfo[2], 800);
  EXPECT_EQ(CfgScreenInfo[0], 1);
  EXPECT_EQ(ScreenWidth, 640);  // the screen size waits for the device
  EXPECT_EQ(EngineDevice, nullptr);
}

TEST_F(DisplaySetup_, WindowedSwitchCapsToTheDesktop) {
  int big = ModeIndex(1280, 1024, D3DFMT_X8R8G8B8, 0);
  StartAt(1280, 1024, 0, big);
  EXPECT_EQ(SelectWindowedMode(), 1);
  EXPECT_EQ(CfgStartWindowed, 1);
  // The window gets seven eighths of the desktop: 1024 * 7 / 8 = 896 and 768 * 7 / 8 = 672. The
  // old 1280 x 1024 exceeds the desktop both ways.
  EXPECT_EQ(ScreenWidth, 896);
  EXPECT_EQ(ScreenHeight, 672);
  EXPECT_EQ(device->Params().BackBufferWidth, 896u);
  EXPECT_EQ(device->Params().BackBufferHeight, 672u);
  EXPECT_TRUE(device->Params().Windowed);
  EXPECT_EQ(WideScreen, 0);
}

TEST_F(DisplaySetup_, WindowResizeFollowsTheClientSize) {
  ASSERT_EQ(InitWindowSystem(), 1);
  HWND window = CreatePlatformWindow("resize", 0, 0, 800, 600, false);
  ASSERT_NE(window, nullptr);
  // OnWindowSized takes no window, so the real one must be in MainWindow for its client size to be
  // found.
  MainWindow = window;
  StartAt(800, 600, 1, 0);
  SetWindowClientSize(window, 640, 400);
  EXPECT_EQ(OnWindowSized(), 0);
  EXPECT_EQ(device->resetCalls, 1);
  EXPECT_EQ(device->Params().BackBufferWidth, 640u);
  EXPECT_EQ(ScreenWidth, 640);
  EXPECT_EQ(ScreenHeight, 400);
  // Ignored while another change is under way.
  SetWindowClientSize(window, 500, 300);
  DisplayChangeBusy = 1;
  OnWindowSized();
  EXPECT_EQ(device->resetCalls, 1);
  DisplayChangeBusy = 0;
  // A minimised window reports 0 x 0: no reset.
  MainWindow = FakeWindow();
  OnWindowSized();
  EXPECT_EQ(device->resetCalls, 1);
  // The device was started on this window, so graphics stop before the window is destroyed.
  StopGraphics();
  DestroyPlatformWindow(window);
}

TEST_F(DisplaySetup_, FrameWrappersApplyTheFrameSettings) {
  StartAt(800, 600, 1, 0);
  CfgEnableDither = 0;
  CfgEnableMipFilter = 1;
  CfgBiasMip = -1.5f;
  EXPECT_EQ(BeginGraphicsFrame(), 0);
  EXPECT_EQ(DeviceState(D3DRS_DITHERENABLE), 0u);
  EXPECT_EQ(DeviceStageState(0, D3DTSS_MIPFILTER), D3DTEXF_LINEAR);
  // Stage states are integers, so the bias travels as the bit pattern of the float, not as a
  // rounded number.
  EXPECT_EQ(DeviceStageState(0, D3DTSS_MIPMAPLODBIAS), D3DFloatBits(-1.5f));
  EXPECT_TRUE(device->InScene());
  EndGraphicsFrame();
  EXPECT_EQ(PresentGraphicsFrame(), 1);
  EXPECT_EQ(device->presentCalls, 1);

  // One loss costs two frames: the first call finds the device lost, the second resets it, and the
  // third opens a scene.
  device->SimulateLost(1);
  EXPECT_EQ(BeginGraphicsFrame(), 1);  // lost: skipped
  EXPECT_FALSE(device->InScene());
  EXPECT_EQ(BeginGraphicsFrame(), 1);  // reset now, still skipped
  EXPECT_EQ(BeginGraphicsFrame(), 0);
}

TEST_F(DisplaySetup_, ScreenPixelsLock) {
  StartAt(320, 200, 1, 0);
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(LockScreenPixels(&pixels, &pitch), 1);
  EXPECT_NE(pixels, nullptr);
  // Four bytes a pixel without padding, so a row is 1280 bytes.
  EXPECT_EQ(pitch, 320 * 4);
  EXPECT_EQ(UnlockScreenPixels(), 1);
}

TEST_F(DisplaySetup_, StartFailureIsLogged) {
  FailNextCreateDevice();
  ScreenWidth = 800;
  ScreenHeight = 600;
  EXPECT_EQ(StartGraphics(), 0);
  // A failed start leaves the flag raised. It is a global, so the test lowers it again at the end.
  EXPECT_EQ(DisplayChangeBusy, 1);
  EXPECT_EQ(folder_->ReadFile("deb.log"), "Can't Create Device\nCould not initialise ZOVE\n");
  DisplayChangeBusy = 0;
}
