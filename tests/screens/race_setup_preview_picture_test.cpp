// The lobby's turning car and the track map drawn by the OpenGL device from
// the generated data folder, on the sample track: every built-in car, at
// every angle it turns to, stands whole in the car's frame, and the map
// keeps to its own. The picture of the whole screen, buttons over the
// preview, is written as "lobby_car_preview".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/config.h"
#include "support/fixed_math_ready.h"
#include "base/language.h"
#include "ui/screen.h"
#include "ui/interface_drawing.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/special_textures.h"
#include "race/credits.h"
#include "race/race.h"
#include "screens/race_setup_local.h"
#include "support/gl_test_device.h"
#include "support/picture_program.h"
#include "support/picture_readback.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "world/light_map_texture.h"
#include "lobby_test_support.h"

// The glyph font reader (gfx/glyph_font.h, whose point list clashes with
// the coloured shapes' in one translation unit).
int LoadGlyphs(const char* path, Screen* screen);

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kFrameMs = 100;

bool Lit(const uint8_t* p) { return p[0] + p[1] + p[2] > 24; }

// Whether pixel (x, y) lies in the frame (screen units), allowing the one
// pixel a rasterised edge may spill.
bool InFrame(int x, int y, const ScreenFrame& f) {
  const float sx = (x + 0.5f) * 2.0f / kW - 1.0f, sy = (y + 0.5f) * 2.0f / kH - 1.0f;
  const float px = 2.0f / kW, py = 2.0f / kH;
  return sx > f.x0 - px && sx < f.x1 + px && sy > f.y0 - py && sy < f.y1 + py;
}

// Lit pixels in each of the two frames, and outside both.
struct LitCount {
  int car = 0, map = 0, outside = 0;
};

LitCount CountLit(const std::vector<uint8_t>& rgb, const ScreenFrame& car, const ScreenFrame& map) {
  LitCount c;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!Lit(&rgb[(static_cast<size_t>(y) * kW + x) * 3])) continue;
      if (InFrame(x, y, car))
        ++c.car;
      else if (InFrame(x, y, map))
        ++c.map;
      else
        ++c.outside;
    }
  return c;
}

// The lobby on the sample track (LobbyTest), drawn by the OpenGL device.
class LobbyPreviewPicture : public LobbyTest {
 protected:
  void SetUp() override {
    savedCredits = Credits;
    Credits = MAX_CREDITS;
    std::string why;
    if (!device.Open(kW, kH, "lobby preview", &why)) GTEST_SKIP() << why;
    opened = true;
    savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
    ScreenWidth = kW;
    ScreenHeight = kH;
    NoRender = 0;
    PrepareProgramForPictures();
    InitDefaultCameras();
    LobbyTest::SetUp();
    CreateLightMapTexture();  // the track's light map, as a race leaves it
    LoadGlyphs("data\\abc\\abc.abc", nullptr);
    CreateSpecialTextures();
    screen = CreateRaceSetupScreen(nullptr);
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    Credits = savedCredits;
    if (!opened) return;
    LobbyTest::TearDown();
    FreeLightMapTexture();
    ScreenWidth = savedWidth;
    ScreenHeight = savedHeight;
    NoRender = savedNoRender;
  }
  // The local player takes the car, as the garage hands it to the grid.
  static void ChooseCar(const char* code) {
    std::strcpy(PlayerChoice.selectedCar, code);
    if (Race* race = CurrentRace)
      for (int i = 0; i < race->playerCount; ++i)
        if (race->slots[i].info.kind == PK_LOCAL) race->slots[i].carChoice.LoadLocal();
  }
  // One drawn frame of the screen, the car turned by the frame's time.
  void Frame(bool withButtons = false) {
    FrameMs = ElapsedMs = kFrameMs;
    BeginScene();
    ClearTarget(0xFF000000u, 1, 1);
    ClearButtons();
    screen = UpdateRaceSetup(screen);
    if (withButtons) DrawInterface();
  }
  // The pixels of one more frame.
  std::vector<uint8_t> Picture(bool withButtons = false) {
    Frame(withButtons);
    return ReadBackBufferRgb(kW, kH);
  }

  // The pictures go beside the test programs.
  const std::filesystem::path buildFolder = std::filesystem::path(DROVENTA_MKDATA).parent_path();
  GlTestDevice device;
  bool opened = false;
  int32_t savedWidth = 0, savedHeight = 0, savedNoRender = 0, savedCredits = 0;
};

TEST_F(LobbyPreviewPicture, EveryCarTurnsWholeInsideItsFrameBesideTheMapInItsOwn) {
  const ScreenFrame car = LobbyCarFrame, map = LobbyMapFrame;
  EXPECT_TRUE(car.y1 <= map.y0 || car.x1 <= map.x0) << "the two frames do not overlap";
  EXPECT_LE(map.x1, 1.0f);
  EXPECT_LE(map.y1, 1.0f);
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    ChooseCar(CarModelNames[model]);
    for (int f = 0; f < 12; ++f) Frame();  // the car settles on its wheels
    ASSERT_NE(PreviewCar, nullptr) << CarModelNames[model];
    EXPECT_STREQ(RaceSetupScreenPtr->previewCarCode, CarModelNames[model]);
    // A whole turn is 65536 units; at 4 units per ms sixteen views 4000
    // apart take ten frames each.
    for (int view = 0; view < 16; ++view) {
      for (int f = 0; f < 9; ++f) Frame();
      const LitCount lit = CountLit(Picture(), car, map);
      const uint16_t angle = RaceSetupScreenPtr->previewAngle;
      EXPECT_GT(lit.car, 400) << CarModelNames[model] << " at " << angle;
      EXPECT_GT(lit.map, 500) << "the map is drawn";
      EXPECT_EQ(lit.outside, 0) << CarModelNames[model] << " at " << angle;
    }
    ASSERT_NE(LightMapTexture, nullptr);
    EXPECT_EQ(PreviewCar->envLight.atlas, nullptr) << "the track's light map lights no car shown alone";
    EXPECT_EQ(PreviewCar->outOfWorld, 0) << CarModelNames[model];
    EXPECT_LT(PreviewCar->speed, 0.05f) << CarModelNames[model] << " stands still on its wheels";
  }
  ChooseCar("ARC");
  for (int f = 0; f < 12; ++f) Frame();
  SavePicturePng(buildFolder, "lobby_car_preview", kW, kH, Picture(true));
}

}  // namespace
