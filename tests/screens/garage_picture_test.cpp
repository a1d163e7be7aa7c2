// The garage drawn by the OpenGL device under SDL's offscreen driver from
// the generated data folder: the chosen car stands whole between the colour
// and setup columns, and every built-in car, turning, stays in its frame
// above the information panel's text. The pictures go to build/pictures/
// ("garage_car.png" the car alone, "garage.png" with the buttons over it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/button_list.h"
#include "app/command_line.h"
#include "base/config.h"
#include "support/fixed_math_ready.h"
#include "app/frame_loop.h"
#include "ui/interface_drawing.h"
#include "base/language.h"
#include "app/main_window.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/camera.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/transforms.h"
#include "gfx/palette.h"
#include "gfx/special_textures.h"
#include "race/race.h"
#include "screens/garage.h"
#include "support/gl_test_device.h"
#include "support/picture_program.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/human_model.h"
#include "world/world.h"

// The glyph font reader (gfx/glyph_font.h, whose point list clashes with
// the coloured shapes' in one translation unit).
int LoadGlyphs(const char* path, Screen* screen);

namespace {

constexpr int kW = 640, kH = 480;

TEST(GaragePicture, EveryCarTurnsWholeAboveTheInformationText) {
  const std::filesystem::path buildFolder = std::filesystem::current_path();
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  PrepareProgramForPictures();
  ProgramMode = MODE_NORMAL;
  ClearDisplayModeStack();
  CurrentView = nullptr;
  GlTestDevice device;
  std::string why;
  if (!device.Open(kW, kH, "garage", &why)) GTEST_SKIP() << why;
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
  ScreenWidth = kW;
  ScreenHeight = kH;
  NoRender = 0;
  ASSERT_EQ(HumanModel::Load(), 1);
  LoadGlyphs("data\\abc\\abc.abc", nullptr);
  CreateSpecialTextures();
  delete CurrentWorld;
  CurrentWorld = nullptr;
  CurrentRace = nullptr;
  std::strcpy(PlayerChoice.selectedCar, "ARC");
  PlayerChoice.setupIndex = 0;
  PlayerChoice.coloursIndex = 0;
  BeginScene();
  SetProjection(1.0f, 0.25f, 8192.0f);
  ClearTarget(0xFF000000u, 1, 1);
  Screen* screen = CreateGarage(nullptr, 0);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(CurrentGarage->car, nullptr);
  BeginScene();  // building the car's textures ended it
  ClearTarget(0xFF000000u, 1, 1);
  auto frame = [&screen](int32_t ms) {
    FrameMs = ms;
    BeginScene();
    ClearTarget(0xFF000000u, 1, 1);
    ClearButtons();
    screen = UpdateGarage(screen);
    FlushBatches();
  };
  // A second of frames: the car settles on its wheels.
  for (int f = 0; f < 50; ++f) frame(20);
  std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "garage_car", kW, kH, rgb);

  const LitExtent extent = FindLitExtent(rgb, kW, kH);
  EXPECT_EQ(CurrentGarage->car->drawn, 1);
  EXPECT_GT(extent.lit, 1500) << "the car is drawn";
  EXPECT_GT(extent.left, -0.75f) << "right of the colour column";
  EXPECT_LT(extent.right, 0.75f) << "left of the setup column";
  EXPECT_LT(extent.top, 0.0f);
  EXPECT_EQ(CurrentView, nullptr) << "the view in use before is put back";

  DrawInterface();
  FlushBatches();
  SavePicturePng(buildFolder, "garage", kW, kH, ReadBackBufferRgb(kW, kH));

  // Every built-in car, turning, stays in its frame, clear of the
  // information panel's text below it (one pixel of a rasterised edge
  // allowed).
  const ScreenFrame& f = GarageCarFrame;
  const float px = 2.0f / kW, py = 2.0f / kH;
  EXPECT_LT(f.y1, 0.13f) << "above the panel's first line";
  CurrentGarage->rotation = 1;
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    std::strcpy(PlayerChoice.selectedCar, CarModelNames[model]);
    for (int i = 0; i < 10; ++i) frame(100);
    ASSERT_NE(CurrentGarage->car, nullptr) << CarModelNames[model];
    for (int view = 0; view < 8; ++view) {
      for (int i = 0; i < 20; ++i) frame(100);  // an eighth of a turn
      const LitExtent e = FindLitExtent(ReadBackBufferRgb(kW, kH), kW, kH);
      const uint16_t angle = CurrentGarage->viewAngle;
      EXPECT_GT(e.lit, 400) << CarModelNames[model] << " at " << angle;
      EXPECT_GE(e.left, f.x0 - px) << CarModelNames[model] << " at " << angle;
      EXPECT_LE(e.right, f.x1 + px) << CarModelNames[model] << " at " << angle;
      EXPECT_GE(e.top, f.y0 - py) << CarModelNames[model] << " at " << angle;
      EXPECT_LE(e.bottom, f.y1 + py) << CarModelNames[model] << " at " << angle;
    }
  }

  CloseScreen(screen);
  UpdateGarage(screen);
  EXPECT_EQ(CurrentGarage, nullptr);
  HumanModel::Unload();
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  NoRender = savedNoRender;
}

}  // namespace
