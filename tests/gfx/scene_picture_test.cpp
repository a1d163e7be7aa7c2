// The scene of a race drawn on the OpenGL device under SDL's offscreen
// driver: the local car on the sample track seen from the chase view, the
// sky first, then DrawScene. The picture goes to build/pictures/
// ("scene_chase.png", "scene_driver.png"); the test checks that the sky lies above, the track
// below and that the car stands in the middle of the frame.
#include <cstdlib>
#include <vector>

#include "gfx/projected_shadow.h"
#include "gfx/scene_picture_fixture.h"
#include "vehicle/car.h"

namespace {

constexpr int kW = 160, kH = 120;

struct Rgb {
  int r, g, b;
};
Rgb At(const std::vector<uint8_t>& rgb, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kW + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

class ScenePicture : public ScenePictureFixture {
 protected:
  void SetUp() override { StartScene(SceneView{kW, kH, 5.0f, 0.3f, 0.26f}, 0, 0); }
};

TEST_F(ScenePicture, TheChaseViewShowsTheCarOnTheTrackUnderTheSky) {
  Car* car = game_->viewedCar;
  const std::vector<uint8_t> withCar = DrawFrame();
  Save("scene_chase", withCar);
  EXPECT_EQ(car->drawn, 1) << "the viewed car passed the frustum test";
  EXPECT_EQ(ActiveCasterCount, 1) << "the car throws its shadow";
  EXPECT_NE(ShadowCasters[0].shadowTexture, nullptr);

  // The same frame without the car: what differs is the car.
  Race* race = CurrentRace;
  ASSERT_NE(race, nullptr);
  Car* kept = race->slots[0].car;
  race->slots[0].car = nullptr;
  const std::vector<uint8_t> without = DrawFrame();
  race->slots[0].car = kept;
  Save("scene_chase_no_car", without);

  int changed = 0, changedInMiddle = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb a = At(withCar, x, y), b = At(without, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) {
        ++changed;
        if (x > kW / 4 && x < kW * 3 / 4 && y > kH / 4) ++changedInMiddle;
      }
    }
  EXPECT_GT(changed, kW * kH / 50) << "the car covers part of the frame";
  EXPECT_GT(changedInMiddle, changed * 3 / 4) << "in the middle, in front of the camera";

  // The top rows are sky, the foot of the frame is ground, both in one colour.
  const Rgb top = At(without, kW / 2, 1), foot = At(without, kW / 2, kH - 2);
  EXPECT_NE(top.r + top.g + top.b, 0) << "the sky is drawn";
  EXPECT_GT(std::abs(top.r - foot.r) + std::abs(top.g - foot.g) + std::abs(top.b - foot.b), 30)
      << "the ground differs from the sky";
}

TEST_F(ScenePicture, TheDriversViewShowsTheRoadAheadFromInsideTheCar) {
  const std::vector<uint8_t> rgb = DrawFrame(3);
  Save("scene_driver", rgb);
  EXPECT_EQ(game_->viewedCar->drawn, 1) << "the interior is drawn";
  const Rgb top = At(rgb, kW / 2, 1);
  EXPECT_NE(top.r + top.g + top.b, 0) << "the sky is drawn";
  // The road ahead: grey under the middle of the frame (the in-car views
  // draw what the follower's first visibility plane shows).
  const Rgb road = At(rgb, kW / 2, kH * 3 / 4);
  EXPECT_LT(std::abs(road.r - road.b) + std::abs(road.g - road.b), 30);
  EXPECT_GT(std::abs(top.r - road.r) + std::abs(top.g - road.g) + std::abs(top.b - road.b), 30);
}

}  // namespace
