// The track selection's pictures drawn by the OpenGL device under SDL's
// offscreen driver from the generated data folder: the picture of the
// first track fills its place beside the track buttons, sky above ground.
// The picture goes to build/pictures/ ("track_selection.png") for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "ui/screen.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "screens/track_selection.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "world/world.h"

namespace {

constexpr int kW = 640, kH = 480;

TEST(TrackSelectionPicture, TheFirstTracksPictureShowsSkyAboveGround) {
  const std::filesystem::path buildFolder = std::filesystem::current_path();
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  BindLanguageSlots();
  SetupPalette();
  CfgMaxTexRes = 4096;
  GlTestDevice device;
  std::string why;
  if (!device.Open(kW, kH, "track selection", &why)) GTEST_SKIP() << why;
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
  ScreenWidth = kW;
  ScreenHeight = kH;
  NoRender = 0;
  delete CurrentWorld;
  CurrentWorld = nullptr;
  BeginScene();
  ClearTarget(0xFF000000u, 1, 1);
  Screen* screen = CreateTrackSelectScreen(nullptr);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(TrackSelectScreenPtr->pictures[0], nullptr);
  screen = UpdateTrackSelect(screen);
  FlushBatches();
  const std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "track_selection", kW, kH, rgb);
  // The first picture spans x 0.35 .. 1.0 and ends at y -0.55; its height
  // is 0.275 x 640 / 480 units.
  const float height = 0.275f * kW / kH;
  auto at = [&](float x, float y) {
    const int px = static_cast<int>((x + 1.0f) * 0.5f * kW), py = static_cast<int>((y + 1.0f) * 0.5f * kH);
    const uint8_t* p = &rgb[(static_cast<size_t>(py) * kW + px) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const std::vector<int> sky = at(0.675f, -0.55f - 0.9f * height);
  const std::vector<int> ground = at(0.4f, -0.55f - 0.03f * height);
  EXPECT_GT(sky[2], 180) << "blue sky at the top";
  EXPECT_GT(sky[2], sky[0] + 60);
  EXPECT_GT(ground[1], ground[0] + 30) << "green ground at the bottom";
  EXPECT_GT(ground[1], ground[2] + 30);
  if (screen) {
    CloseScreen(screen);
    UpdateTrackSelect(screen);
  }
  EXPECT_EQ(TrackSelectScreenPtr, nullptr);
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  NoRender = savedNoRender;
}

}  // namespace
