// A texture cache over a fresh in-memory device in a fresh working folder,
// with the texture settings at their defaults.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/flat_mesh_vertex.h"
#include "platform/d3d_types.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/engine/texture_device_memory.h"
#include "gfx/texture_file.h"
#include "support/temp_folder.h"

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CfgMaxTexRes = 4096;
    CfgHalfTexRes = 0;
    CfgBiasMip = -2.0f;
    LoadingSkins = 0;
    RawImageOverride = {0, nullptr};
    SetTextureDevice(&device);
    InitTextureCache();
  }
  void TearDown() override {
    FreeAllMaterials(0);
    FreeAllTextures(0);
    EXPECT_EQ(device.live, 0) << "every device texture released";
    SetTextureDevice(nullptr);
    LoadingSkins = 0;
    RawImageOverride = {0, nullptr};
  }
  static MemoryDeviceTexture* Device(Texture* t) { return static_cast<MemoryDeviceTexture*>(t->deviceTexture); }

  // A colour file of size x size pixels where pixel (x, y) is
  // (x * 16, y * 16, 200).
  static std::string RawColours(int size) {
    std::string s;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        s += static_cast<char>((x * 16) & 0xFF);
        s += static_cast<char>((y * 16) & 0xFF);
        s += static_cast<char>(200);
      }
    return s;
  }

  TempFolder dir;
  MemoryTextureDevice device;
};
