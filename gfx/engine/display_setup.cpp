/*
 * Drives the engine device from the game's settings: start and stop, changes between full-screen
 * modes and a window, and the steps of a frame. A change of mode first updates the settings, then,
 * if the device is running and no other change is under way, styles the window, resets the device
 * and reloads what depended on the old back buffer. DisplayChangeBusy is held throughout, because
 * restyling the window can itself send size messages that would otherwise start a second change.
 * The wide-screen flag, field of view and mouse clip are brought up to date afterwards.
 */
#include "gfx/engine/display_setup.h"

#include <algorithm>

#include "base/debug_log.h"
#include "gfx/engine/engine_device.h"
#include "base/config.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "gfx/special_textures.h"
#include "platform/window.h"
#include "world/texture_preload.h"
#include "gfx/engine/render_state_cache.h"
#include "platform/d3d_states.h"

int DisplayModeIndex = 0;
int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int DisplayChangeBusy = 0;

namespace {
// The single lock record shared by LockScreenPixels and UnlockScreenPixels, so each successful
// lock must be released before the next.
BackBufferLock g_screenLock{};

void ShowMainWindow() {
  ShowPlatformWindow(MainWindow, true);
}

void AfterBackBufferChange() {
  ClearSpecialTargets();
  StartTexturePreload();
}
}  // namespace

// 3072 x 768 is wide, since 3072 / 4 = 768; 1024 x 768 is not, since that gives 256.
bool IsWideScreen() { return ScreenHeight == ScreenWidth / 4; }

int StartGraphics() {
  EngineWidth = ScreenWidth;
  EngineHeight = ScreenHeight;
  EngineWindowed = CfgStartWindowed;
  DisplayChangeBusy = 1;
  WideScreen = IsWideScreen() && !CfgStartWindowed;
  UpdateFovScale();
  ApplyWindowStyle();
  if (CreateEngineDevice(MainWindow, 1, DisplayModeIndex) != 0) {
    WriteDebugLog("Could not initialise ZOVE");
    return 0;
  }
  if (!CreateSpecialTextures()) {
    WriteDebugLog("Could not set up textures");
    return 0;
  }
  DisplayChangeBusy = 0;
  ShowMainWindow();
  return 1;
}

void StopGraphics() {
  DisplayChangeBusy = 1;
  ShutdownDevice();
  DisplayChangeBusy = 0;
}

// The pointer goes into the device's mode list and is good only until the list is rebuilt.
DisplayModeRecord* GetDisplayModeRecord() {
  DeviceRecord* d = CurrentDeviceRecord();
  if (d == nullptr || d->modes.empty()) return nullptr;
  int index = std::clamp(DisplayModeIndex, 0, static_cast<int>(d->modes.size()) - 1);
  return &d->modes[static_cast<size_t>(index)];
}

int SelectDisplayMode(int index) {
  // The index is clamped to the table before its record is read.
  DeviceRecord* d = CurrentDeviceRecord();
  if (d != nullptr && !d->modes.empty()) {
    index = std::clamp(index, 0, static_cast<int>(d->modes.size()) - 1);
  }
  DisplayModeIndex = index;
  DisplayModeRecord* mode = GetDisplayModeRecord();
  if (mode != nullptr) {
    CfgScreenInfo[2] = mode->width;
    CfgScreenInfo[3] = mode->height;
    // The setting keeps 0 for a 16-bit format and 1 for the others, not the Direct3D format
    // number.
    CfgScreenInfo[0] = mode->is16Bit ? 0 : 1;
    CfgScreenInfo[1] = mode->refresh;
  }
  CfgStartWindowed = 0;
  // While busy, or before the device runs, the choice is only stored in the settings and
  // DisplayModeIndex.
  if (!DisplayChangeBusy && EngineState == 2 && mode != nullptr) {
    DisplayChangeBusy = 1;
    ScreenWidth = mode->width;
    ScreenHeight = mode->height;
    ApplyWindowStyle();
    SetDisplayMode(ScreenWidth, ScreenHeight, index, 0);
    AfterBackBufferChange();
    DisplayChangeBusy = 0;
  }
  WideScreen = IsWideScreen();
  UpdateFovScale();
  ApplyMouseClip();
  return 1;
}

int SelectWindowedMode() {
  CfgStartWindowed = 1;
  if (!DisplayChangeBusy && EngineState == 2) {
    DisplayChangeBusy = 1;
    // On a 1024 x 768 desktop the window is capped at 896 x 672. DisplayModeIndex is not touched
    // here, so the last full-screen choice is kept.
    ScreenWidth = std::min(ScreenWidth, DesktopWidth - 128);
    ScreenHeight = std::min(ScreenHeight, DesktopHeight - 96);
    ApplyWindowStyle();
    // The client area is measured after styling, so that the back buffer matches what the window
    // really shows. An empty area keeps the capped size.
    RECT client{};
    GetClientRect(MainWindow, &client);
    if (client.right > client.left && client.bottom > client.top) {
      ScreenWidth = client.right - client.left;
      ScreenHeight = client.bottom - client.top;
    }
    SetDisplayMode(ScreenWidth, ScreenHeight, -1, 1);
    AfterBackBufferChange();
    DisplayChangeBusy = 0;
  }
  WideScreen = 0;
  UpdateFovScale();
  ApplyMouseClip();
  return 1;
}

int OnWindowSized() {
  if (!DisplayChangeBusy && EngineState == 2) {
    RECT client{};
    GetClientRect(MainWindow, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (EngineWindowed) {
      // A minimised window (0 x 0) keeps the device as it is.
      if (width != 0 || height != 0) {
        ScreenWidth = width;
        ScreenHeight = height;
        DisplayChangeBusy = 1;
        SetDisplayMode(width, height, -1, EngineWindowed);
        AfterBackBufferChange();
        DisplayChangeBusy = 0;
      }
    } else if (width != 0 && height != 0) {
      // In full screen the back buffer keeps its size; a window that has an area again is only
      // styled and shown.
      ApplyWindowStyle();
      ShowMainWindow();
    }
  }
  ApplyMouseClip();
  return 0;
}

// On 1 the scene has not been begun, so the caller must not go on to EndGraphicsFrame.
int BeginGraphicsFrame() {
  if (!CheckDevice()) return 1;
  BeginScene();
  SetRenderStateCached(D3DRS_DITHERENABLE, static_cast<DWORD>(CfgEnableDither));
  // The state call takes a DWORD, so the float bias is passed as its raw bits.
  SetTextureStageStateCached(0, D3DTSS_MIPMAPLODBIAS, D3DFloatBits(CfgBiasMip));
  SetTextureStageStateCached(0, D3DTSS_MIPFILTER, CfgEnableMipFilter ? D3DTEXF_LINEAR : D3DTEXF_POINT);
  FlushStates();
  return 0;
}

void EndGraphicsFrame() { EndScene(); }

int PresentGraphicsFrame() {
  PresentFrame();
  return 1;
}

// On failure the two outputs are left unwritten.
int LockScreenPixels(void** pixels, int* pitch) {
  if (!LockBackBuffer(&g_screenLock)) return 0;
  *pixels = g_screenLock.bits;
  *pitch = g_screenLock.pitch;
  return 1;
}

int UnlockScreenPixels() {
  UnlockBackBuffer(&g_screenLock);
  return 1;
}
