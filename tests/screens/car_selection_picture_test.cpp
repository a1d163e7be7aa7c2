// The car selection grid drawn by the OpenGL device from the generated data
// folder: each of the eight cells shows its own car, drawn from its own
// definition. The picture is written as "car_selection".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/button_list.h"
#include "app/frame_loop.h"
#include "ui/interface_drawing.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/special_textures.h"
#include "net/host_settings.h"
#include "screens/car_selection.h"
#include "support/gl_test_device.h"
#include "support/picture_program.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "vehicle/car_models.h"

// The glyph font reader (gfx/glyph_font.h, whose point list clashes with
// the coloured shapes' in one translation unit).
int LoadGlyphs(const char* path, Screen* screen);

namespace {

constexpr int kW = 640, kH = 480;

// The pixels of a cell's picture, a little inside its edges: it stands on
// the name box, 0.52 wide and as tall as the screen's shape makes it.
struct PictureBox {
  int x0, y0, x1, y1;
};

PictureBox PictureOf(const Button& nameBox) {
  const float cx = (nameBox.x0 + nameBox.x1) * 0.5f, bottom = nameBox.y0;
  const float height = kW * 0.26f / kH;
  auto column = [](float x) { return static_cast<int>((x + 1.0f) * kW * 0.5f); };
  auto row = [](float y) { return static_cast<int>((y + 1.0f) * kH * 0.5f); };
  return PictureBox{column(cx - 0.25f), row(bottom - height + 0.01f), column(cx + 0.25f), row(bottom - 0.01f)};
}

// The pixels that show the car rather than the wall or the floor behind
// it: coloured, or darker than the floor.
std::vector<bool> CarMask(const std::vector<uint8_t>& rgb, const Button& nameBox) {
  const PictureBox box = PictureOf(nameBox);
  std::vector<bool> mask;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
      const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
      mask.push_back(high - low > 30 || high < 80);
    }
  return mask;
}

// The colour bytes of the cell's picture.
std::vector<uint8_t> CellPixels(const std::vector<uint8_t>& rgb, const Button& nameBox) {
  const PictureBox box = PictureOf(nameBox);
  std::vector<uint8_t> pixels;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      for (int k = 0; k < 3; ++k) pixels.push_back(rgb[(static_cast<size_t>(y) * kW + x) * 3 + k]);
  return pixels;
}

TEST(CarSelectionPicture, EachCellShowsItsOwnCar) {
  const std::filesystem::path buildFolder = std::filesystem::current_path();
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  PrepareProgramForPictures();
  GlTestDevice device;
  std::string why;
  if (!device.Open(kW, kH, "car selection", &why)) GTEST_SKIP() << why;
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
  const int32_t savedAllowed = AllowedCars;
  ScreenWidth = kW;
  ScreenHeight = kH;
  NoRender = 0;
  AllowedCars = 0xFFFF;
  LoadGlyphs("data\\abc\\abc.abc", nullptr);
  CreateSpecialTextures();
  Screen* screen = CreateCarSelection(nullptr);
  ASSERT_NE(screen, nullptr);
  BeginScene();
  ClearTarget(0xFF000000u, 1, 1);
  ClearButtons();
  screen = UpdateCarSelection(screen);
  DrawInterface();
  const std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "car_selection", kW, kH, rgb);

  // Cars of one kind (the two karts, the two formula cars) may share an
  // outline; no car shares it with more than one other, and no two cells
  // show the same picture.
  std::vector<std::vector<bool>> masks;
  std::vector<std::vector<uint8_t>> cells;
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].callback == PickCarCell) {
      masks.push_back(CarMask(rgb, Buttons.buttons[i]));
      cells.push_back(CellPixels(rgb, Buttons.buttons[i]));
    }
  ASSERT_EQ(masks.size(), static_cast<size_t>(CAR_MODEL_COUNT));
  for (size_t a = 0; a < masks.size(); ++a) {
    int shown = 0;
    for (bool m : masks[a]) shown += m;
    EXPECT_GT(shown, static_cast<int>(masks[a].size()) / 20) << CarModelNames[a] << " shows a car";
    int sameOutline = 0;
    for (size_t b = 0; b < masks.size(); ++b) {
      if (b == a) continue;
      int differ = 0;
      for (size_t i = 0; i < masks[a].size() && i < masks[b].size(); ++i) differ += masks[a][i] != masks[b][i];
      if (differ <= static_cast<int>(masks[a].size()) / 25) ++sameOutline;
      long difference = 0;
      for (size_t i = 0; i < cells[a].size() && i < cells[b].size(); ++i)
        difference += std::abs(static_cast<int>(cells[a][i]) - static_cast<int>(cells[b][i]));
      EXPECT_GT(difference / static_cast<long>(cells[a].size()), 4)
          << CarModelNames[a] << " and " << CarModelNames[b] << " show the same picture";
    }
    EXPECT_LE(sameOutline, 1) << CarModelNames[a] << "'s outline is shared by " << sameOutline << " other cars";
  }
  CloseScreen(screen);
  UpdateCarSelection(screen);
  AllowedCars = savedAllowed;
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  NoRender = savedNoRender;
}

}  // namespace
