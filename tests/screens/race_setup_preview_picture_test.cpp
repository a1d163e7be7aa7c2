// The lobby's turning car drawn by the OpenGL device from the generated
// data folder: the chosen car shows lit in front of the screen's black
// background, and the picture is written as "lobby_car_preview".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/config.h"
#include "support/fixed_math_ready.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "screens/race_setup.h"
#include "screens/race_setup_local.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "world/world.h"

namespace {

constexpr int kW = 640, kH = 480;

TEST(RaceSetupPreviewPicture, TheChosenCarShowsBehindTheRows) {
  const std::filesystem::path buildFolder = std::filesystem::current_path();
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  PrepareFixedMath();
  BindLanguageSlots();
  SetupPalette();
  ReadConfig();
  InitDefaultCameras();
  CfgMaxTexRes = 4096;
  std::strcpy(PlayerChoice.playerName, "Tester");
  std::strcpy(PlayerChoice.selectedCar, "ARC");
  PlayerChoice.setupIndex = 0;
  PlayerChoice.coloursIndex = 0;
  GlTestDevice device;
  std::string why;
  if (!device.Open(kW, kH, "lobby preview", &why)) GTEST_SKIP() << why;
  CreateSpecialTextures();
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
  ScreenWidth = kW;
  ScreenHeight = kH;
  NoRender = 0;
  delete CurrentWorld;
  CurrentWorld = nullptr;
  Screen* screen = CreateRaceSetupScreen(nullptr);
  ASSERT_NE(screen, nullptr);
  RaceSetupScreenPtr->noSaveOnClose = 1;
  std::vector<uint8_t> rgb;
  for (int frame = 0; frame < 3; ++frame) {
    BeginScene();
    ClearTarget(0xFF000000u, 1, 1);
    screen = UpdateRaceSetup(screen);
    FlushBatches();
  }
  ASSERT_NE(PreviewCar, nullptr);
  rgb = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "lobby_car_preview", kW, kH, rgb);
  // The car, seen from 2.7 m, fills the upper part of the screen.
  int drawn = 0;
  for (int y = 0; y < kH / 2; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
      if (p[0] + p[1] + p[2] > 24) ++drawn;
    }
  EXPECT_GT(drawn, kW * kH / 16) << "the car is drawn";
  CloseScreen(screen);
  UpdateRaceSetup(screen);
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  NoRender = savedNoRender;
}

}  // namespace
