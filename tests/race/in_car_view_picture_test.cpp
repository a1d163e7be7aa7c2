// The driver's view at the start of a race, drawn by the OpenGL device: the
// view a race opens in for the local player, with the settings' defaults
// (the mirror in the cockpit model, the clocks on its dashboard). The
// pictures go to build/pictures/ ("in_car_start.png"; "in_car_no_car.png",
// the same frame without the viewed car; "in_car_marked_textures.png",
// with the mirror and the clocks textures filled with flat colours); the
// test checks that the car covers the lower screen and leaves the road
// ahead in view, and that the cockpit's mirror and clocks show their
// textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/config.h"
#include "gfx/engine/engine_device.h"
#include "gfx/scene_choices.h"
#include "gfx/special_textures.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/race_view_fixture.h"
#include "race/session_update.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

using namespace race_view;

// Pixels where the two pictures differ by more than a trace of light.
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float x0, float y0, float x1, float y1) {
  int n = 0;
  for (int y = PY(y0); y < PY(y1); ++y)
    for (int x = PX(x0); x < PX(x1); ++x) {
      const uint8_t* p = &a[(y * kW + x) * 3];
      const uint8_t* q = &b[(y * kW + x) * 3];
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++n;
    }
  return n;
}

int Area(float x0, float y0, float x1, float y1) { return (PX(x1) - PX(x0)) * (PY(y1) - PY(y0)); }

// Magenta and pure green, however dimly lit.
bool Magenta(const uint8_t* p) { return p[0] > 50 && p[2] > 50 && std::abs(p[0] - p[2]) < 24 && p[1] < 20; }
bool Green(const uint8_t* p) { return p[1] > 50 && p[0] < 20 && p[2] < 20; }

class InCarViewPicture : public RaceViewFixture {
 protected:
  void SetUp() override {
    RaceViewFixture::SetUp();
    if (IsSkipped()) return;
    // The render targets of the mirror and the clocks, as the program's
    // start-up makes them with the device.
    ASSERT_EQ(CreateSpecialTextures(), 1);
    UpdateFovScale();
  }

  // The session's frame drawn once more without a step of the race, with
  // the car of slot `hidden` (-1 none) out of its slot meanwhile.
  std::vector<uint8_t> Redraw(const char* name, int hidden) {
    Race* race = CurrentRace;
    Car* kept = hidden >= 0 ? race->slots[hidden].car : nullptr;
    if (hidden >= 0) race->slots[hidden].car = nullptr;
    NoRender = BeginGraphicsFrame() ? 1 : 0;
    EXPECT_EQ(NoRender, 0) << "no frame could begin";
    DrawSessionFrame(CurrentSession);
    std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
    EndGraphicsFrame();
    PresentGraphicsFrame();
    NoRender = 1;
    if (hidden >= 0) race->slots[hidden].car = kept;
    SavePicturePng(buildFolder_, name, kW, kH, rgb);
    return rgb;
  }
};

TEST_F(InCarViewPicture, TheRaceOpensInTheDriversSeatWithTheCockpitAroundTheDriver) {
  rig_->MakeRace(2);
  ASSERT_TRUE(rig_->LoadWorld());
  CurrentWorld->ApplyLightScheme(1);
  GameSession* session = rig_->Start();
  ASSERT_NE(session, nullptr);
  rig_->HoldStill();
  // Past the hold at the start, the lights still red: the view on top.
  ASSERT_TRUE(rig_->RunUntil([session] { return !session->startHold; }, 1000));
  for (int i = 0; i < 5; ++i) rig_->Frame();
  ASSERT_EQ(ViewMode, 3) << "the local player's race opens in the driver's view";
  ASSERT_EQ(session->viewedCar, rig_->LocalCar());

  const std::vector<uint8_t> seat = Shoot("in_car_start");
  EXPECT_EQ(session->viewedCar->drawn, 1);
  const std::vector<uint8_t> bare = Redraw("in_car_no_car", 0);
  // The lower screen is the car: its dashboard and floor.
  EXPECT_GT(Changed(seat, bare, -1.0f, 0.6f, 1.0f, 1.0f), Area(-1.0f, 0.6f, 1.0f, 1.0f) * 9 / 10)
      << "the car covers the lower screen";
  // The road ahead stays in view over the bonnet.
  EXPECT_LT(Changed(seat, bare, -0.3f, -0.1f, 0.3f, 0.1f), Area(-0.3f, -0.1f, 0.3f, 0.1f) / 4)
      << "the windscreen shows the road ahead";
  // The mirror shows the view behind and the clocks the dials: neither is
  // one of the flat colours given below.
  EXPECT_EQ(CountPixels(seat, -1.0f, -1.0f, 1.0f, 1.0f, Magenta), 0);
  EXPECT_EQ(CountPixels(seat, -1.0f, 0.0f, 1.0f, 1.0f, Green), 0);

  // With both textures filled with flat colours and left so, the cockpit
  // shows them: the mirror above the road, the clocks on the dashboard.
  CfgMirrorMode = 0;
  CfgClocksMode = 0;
  ClearMirrorTexture(0xFFFF00FFu);
  ClearClockTexture(0xFF00FF00u);
  const std::vector<uint8_t> marked = Redraw("in_car_marked_textures", -1);
  EXPECT_GT(CountPixels(marked, -1.0f, -1.0f, 1.0f, 0.0f, Magenta), 1500) << "the mirror";
  EXPECT_EQ(CountPixels(marked, -1.0f, 0.0f, 1.0f, 1.0f, Magenta), 0) << "the mirror sits above the eye line";
  EXPECT_GT(CountPixels(marked, -0.5f, 0.1f, 0.5f, 1.0f, Green), 5000) << "the clocks";
}

}  // namespace
