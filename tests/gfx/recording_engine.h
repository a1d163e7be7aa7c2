// A test fixture whose engine device is a recording device: every device
// call is logged and nothing is drawn.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gfx/engine/engine_device.h"
#include "platform/clock.h"
#include "platform/d3d_object.h"
#include "support/temp_folder.h"

class RecordingEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>();
    SetFakeTickCount(true, 1000);
    SetD3DBackend(D3D_BACKEND_RECORDING);
    SetRecordingAdapters({});
  }

  void TearDown() override {
    ShutdownDevice();
    SetRecordingAdapters({});
    SetD3DBackend(D3D_BACKEND_GL);
    SetFakeTickCount(false, 0);
    folder_.reset();
  }

  // EngineInit and CreateEngineDevice at the given back-buffer size.
  void Start(int width = 800, int height = 600, int modeIndex = 0) {
    ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
    EngineWidth = width;
    EngineHeight = height;
    ASSERT_EQ(CreateEngineDevice(FakeWindow(), 1, modeIndex), 0);
    device = EngineDevice;
    ASSERT_NE(device, nullptr);
    device->calls.clear();
  }

  static HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10)); }

  // Logged calls of one name.
  int Count(const char* name) const {
    int n = 0;
    for (const D3DCall& c : device->calls) n += std::strcmp(c.name, name) == 0;
    return n;
  }

  // Render-state sends logged for one state.
  int SendsOf(DWORD state) const {
    int n = 0;
    for (const D3DCall& c : device->calls) {
      n += std::strcmp(c.name, "SetRenderState") == 0 && c.arg[0] == state;
    }
    return n;
  }

  DWORD DeviceState(DWORD state) const {
    DWORD v = 0;
    device->GetRenderState(state, &v);
    return v;
  }

  DWORD DeviceStageState(DWORD stage, DWORD type) const {
    DWORD v = 0;
    device->GetTextureStageState(stage, type, &v);
    return v;
  }

  IDirect3DDevice8* device = nullptr;
  std::unique_ptr<TempFolder> folder_;
};
