// The player options page's driver preview drawn by the OpenGL device under
// SDL's offscreen driver from the generated data folder: the figure stands
// in its place right of the rows, whole, nothing is drawn elsewhere, and a
// device reset brings it back the same. The pictures go to build/pictures/
// ("player_options_preview.png", "player_options_preview_after_reset.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/config.h"
#include "support/fixed_math_ready.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "app/main_window.h"
#include "ui/screen.h"
#include "gfx/camera.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "screens/option_pages.h"
#include "screens/player_options.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "vehicle/human_model.h"

namespace {

constexpr int kW = 640, kH = 480;

TEST(PlayerOptionsPicture, TheDriverStandsWholeRightOfTheRows) {
  const std::filesystem::path buildFolder = std::filesystem::current_path();
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  PrepareFixedMath();
  ProgramMode = MODE_NORMAL;
  BindLanguageSlots();
  SetupPalette();
  ClearDisplayModeStack();
  CurrentView = nullptr;  // whatever an earlier test in this process left
  ReadConfig();  // the default sun, sky and ground light the figure
  GlTestDevice device;
  std::string why;
  if (!device.Open(kW, kH, "player options", &why)) GTEST_SKIP() << why;
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
  ScreenWidth = kW;
  ScreenHeight = kH;
  NoRender = 0;
  ASSERT_EQ(HumanModel::Load(), 1);
  CfgHumanIndex = 0;
  BeginScene();
  ClearTarget(0xFF000000u, 1, 1);
  Screen* screen = CreatePlayerOptions(nullptr, 0);
  ASSERT_NE(screen, nullptr);
  ElapsedMs = 0;  // the figure keeps its turn from frame to frame
  screen = UpdatePlayerOptions(screen);
  FlushBatches();
  const std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "player_options_preview", kW, kH, rgb);

  // The bounding box of every lit pixel, in screen units.
  const LitExtent extent = FindLitExtent(rgb, kW, kH);
  const int lit = extent.lit;
  const float left = extent.left, right = extent.right, top = extent.top, bottom = extent.bottom;
  EXPECT_GT(lit, 2000) << "the figure is drawn";
  EXPECT_GT(left, 0.3f) << "right of the rows";
  EXPECT_LT(right, 0.97f);
  EXPECT_GT(top, -0.82f) << "whole, head inside its place";
  EXPECT_LT(bottom, 0.34f) << "feet above the appearance buttons";
  EXPECT_GT(bottom - top, 0.6f) << "it fills most of its height";
  EXPECT_EQ(CurrentView, nullptr) << "the view in use before is put back";

  // A device reset: every mesh, material and texture freed, the graphics
  // rebuilt; the page's figure and helmet come back as they were.
  FreeGraphicsResources(1);
  RebuildAllGraphics();
  EXPECT_EQ(CurrentPlayerOptions->pose.figure, &HumanModel::figures[0]) << "the rebuilt model's figure";
  NoRender = 0;
  ClearTarget(0xFF000000u, 1, 1);
  screen = UpdatePlayerOptions(screen);
  FlushBatches();
  const std::vector<uint8_t> again = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "player_options_preview_after_reset", kW, kH, again);
  // The same figure in the same place (the device's fresh states may shade
  // it another way).
  int moved = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    const bool before = rgb[i] + rgb[i + 1] + rgb[i + 2] > 0, after = again[i] + again[i + 1] + again[i + 2] > 0;
    if (before != after) ++moved;
  }
  EXPECT_LT(moved, lit / 100) << "the figure drawn where it was before the reset";

  CloseScreen(screen);
  UpdatePlayerOptions(screen);
  EXPECT_EQ(CurrentPlayerOptions, nullptr);
  HumanModel::Unload();
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  NoRender = savedNoRender;
}

}  // namespace
