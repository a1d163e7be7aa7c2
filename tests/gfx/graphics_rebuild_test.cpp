// A display change and a lost device both rebuild every graphics resource:
// the special textures come back and the frame in progress draws nothing.
#include <gtest/gtest.h>

#include "base/game_clock.h"
#include "gfx/engine/engine_device.h"
#include "gfx/special_textures.h"
#include "recording_engine.h"

namespace {

using GraphicsRebuild = RecordingEngine;

TEST_F(GraphicsRebuild, ADisplayChangeRebuildsAndAnUnchangedModeDoesNot) {
  Start(800, 600, 0);
  ASSERT_TRUE(CreateSpecialTextures());
  NoRender = 0;
  EXPECT_EQ(SetDisplayMode(800, 600, -1, 1), 0);
  EXPECT_EQ(NoRender, 0) << "nothing changed, nothing rebuilt";
  EXPECT_EQ(SetDisplayMode(1024, 768, -1, 1), 0);
  EXPECT_EQ(device->resetCalls, 1);
  EXPECT_EQ(NoRender, 1) << "the frame of the change draws nothing";
  EXPECT_NE(MirrorTexture, nullptr);
  EXPECT_NE(MirrorMaterial, nullptr);
  NoRender = 0;
}

TEST_F(GraphicsRebuild, ALostDeviceRebuildsOnlyOnceTheResetWorks) {
  Start();
  ASSERT_TRUE(CreateSpecialTextures());
  NoRender = 0;
  device->SimulateLost(1);
  EXPECT_FALSE(CheckDevice());
  EXPECT_EQ(NoRender, 0) << "still lost: no reset, no rebuild";
  while (device->TestCooperativeLevel() == D3DERR_DEVICELOST) CheckDevice();
  EXPECT_FALSE(CheckDevice());
  EXPECT_EQ(device->resetCalls, 1);
  EXPECT_EQ(NoRender, 1);
  EXPECT_NE(ClocksTexture, nullptr);
  EXPECT_TRUE(CheckDevice());
  NoRender = 0;
}

}  // namespace
