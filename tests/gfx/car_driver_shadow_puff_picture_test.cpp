// An open car on the sample track seen from the chase view on the OpenGL
// device under SDL's offscreen driver: its driver with a yellow helmet in
// the open cockpit, the car throwing its shadow onto the road and a dust
// puff beside it, all in one picture
// (build/pictures/car_driver_shadow_puff.png). The track is loaded with
// the rebuild the race setup screen asks for, so that the road is drawn
// through its combined meshes, which take the cars' shadows. The driver
// and the puff are found by drawing the same frame without them: the
// helmet's colour among the pixels the driver adds, within the car; the
// puff's sand colour beside it. The shadow is checked at its caster: the
// car's mesh seen from the low sun, projected across the car's width, and
// its texture white around the car's dark silhouette; and on the road: the
// open road lies in full sun, so the shadow falls beside the car on the
// side away from the sun, found by drawing the frame without shadows.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/config.h"
#include "gfx/projected_shadow.h"
#include "gfx/puffs.h"
#include "gfx/scene_picture_fixture.h"
#include "shadow_fixtures.h"
#include "vehicle/car.h"
#include "vehicle/human_model.h"

namespace {

constexpr int kW = 320, kH = 240;
constexpr int kOpenCar = 1;  // the two-seat roadster, its driver in the left seat

struct Rgb {
  int r, g, b;
};
Rgb At(const std::vector<uint8_t>& rgb, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kW + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}
int Difference(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The pixels where two frames differ by more than the noise of the fog and
// the light maps, and their extent.
struct Change {
  std::vector<bool> at;
  int count = 0;
  int left = kW, right = -1, top = kH, bottom = -1;
};
Change Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Change c;
  c.at.assign(static_cast<size_t>(kW) * kH, false);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (Difference(At(a, x, y), At(b, x, y)) <= 24) continue;
      c.at[static_cast<size_t>(y) * kW + x] = true;
      ++c.count;
      c.left = std::min(c.left, x), c.right = std::max(c.right, x);
      c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
    }
  return c;
}

class CarDriverShadowPuffPicture : public ScenePictureFixture {
 protected:
  void SetUp() override {
    // The track's pieces baked under the default sun, so that their light
    // holds the sun's share which the car's shadow takes away.
    savedSunIntensity_ = CfgSunIntensity, savedSunColour_ = CfgSunColour;
    CfgSunIntensity = 1.0f;
    CfgSunColour = Colour{255, 255, 255, 0};
    // The human model from the race's data folder, figure 0 at the wheel,
    // a plain yellow helmet; the track with its rebuild.
    StartScene(SceneView{kW, kH, 5.5f, 0.4f, 0.42f}, kOpenCar, 1, [this](Race* race) {
      humanLoaded_ = HumanModel::Load() == 1;
      race->slots[0].info.model = 0;
      race->slots[0].info.helmetColour = Colour{255, 210, 0, 0};
    });
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(humanLoaded_);
    ClearPuffs();
  }
  void TearDown() override {
    ClearPuffs();
    ScenePictureFixture::TearDown();
    if (humanLoaded_) HumanModel::Unload();
    CfgSunIntensity = savedSunIntensity_, CfgSunColour = savedSunColour_;
  }

  // A sand-coloured dust puff standing on the road `side` m to the car's
  // right and a little behind it.
  void AddDustPuff(const Car& car, float side) {
    // The car's right, forward and up axes are the columns of its orientation.
    const float* m = car.orientation.m;
    const auto along = [&](int row) {
      return static_cast<Fixed>((side * m[3 * row] - 0.8f * m[3 * row + 1] + 0.5f * m[3 * row + 2]) * 65536.0f);
    };
    const Fixed x = car.position.x + along(0), y = car.position.y + along(1), z = car.position.z + along(2);
    const Colour sand = {225, 195, 140, 255};
    AddPuff(FixedVec{x, y, z}, FixedVec{0, 0, 0}, 65536 * 3 / 4, 65536 * 3 / 2, &sand, 3000);
  }

  // The texture drawn over the top left kSide x kSide pixels of the back
  // buffer, read back.
  static constexpr int kSide = 64;
  static std::vector<uint8_t> ShowTexture(Texture* texture) {
    DrawTextureSquare(texture, static_cast<float>(kSide));
    return ReadBackBufferRgb(kW, kH);
  }

  bool humanLoaded_ = false;
  float savedSunIntensity_ = 0.0f;
  Colour savedSunColour_{};
};

TEST_F(CarDriverShadowPuffPicture, TheHelmetInTheOpenCockpitTheShadowAndThePuffShareThePicture) {
  Car* car = game_->viewedCar;
  ASSERT_NE(car->definitionFlags & CARDEF_INTERIOR_CHILDREN, 0) << "the roadster shows its cockpit from outside";
  ASSERT_EQ(car->driverFigure, 0);

  AddDustPuff(*car, 1.8f);
  const std::vector<uint8_t> all = DrawFrame();
  Save("car_driver_shadow_puff", all);
  EXPECT_EQ(car->drawn, 1);
  EXPECT_NE(car->driverPose, nullptr) << "the driver is seated";
  // The shadow: one caster, the car's own mesh seen from the sun above the
  // horizon, whose projection onto the road spans the car's width.
  ASSERT_EQ(ActiveCasterCount, 1) << "the car throws its shadow";
  ShadowCaster caster = ShadowCasters[0];
  EXPECT_NE(caster.shadowTexture, nullptr);
  ASSERT_EQ(caster.meshes.size(), 1u);
  EXPECT_EQ(caster.meshes[0], car->carMesh);
  EXPECT_GT(caster.lightZ, car->position.z / 65536.0f + 1.0f);
  EXPECT_LT(caster.groundHeight, car->position.z / 65536.0f);
  ASSERT_EQ(BuildCasterProjection(&caster, 64), 1);
  EXPECT_GT(caster.maxY - caster.minY, 2.0f * car->halfWidth);
  EXPECT_GT(caster.maxX - caster.minX, 2.0f * car->halfWidth);
  // Its texture, made under the frame's fog: white round the silhouette,
  // which fills the middle.
  if (caster.shadowTexture) {
    const std::vector<uint8_t> shown = ShowTexture(caster.shadowTexture);
    const auto brightness = [&](int x, int y) {
      const Rgb p = At(shown, x, y);
      return p.r + p.g + p.b;
    };
    Save("car_shadow_texture", shown);
    EXPECT_LT(brightness(kSide / 2, kSide / 2), 3 * 60) << "the car's silhouette";
    for (const auto& [x, y] : {std::pair{1, 1}, {kSide - 2, 1}, {1, kSide - 2}, {kSide - 2, kSide - 2}})
      EXPECT_GT(brightness(x, y), 3 * 240) << "white at " << x << "," << y;
  }

  ClearPuffs();
  const std::vector<uint8_t> noPuff = DrawFrame();
  CfgShadowMode = 0;
  const std::vector<uint8_t> noShadow = DrawFrame();
  CfgShadowMode = 2;
  car->driverFigure = -1;
  const std::vector<uint8_t> noDriver = DrawFrame();
  car->driverFigure = 0;
  Race* race = CurrentRace;
  Car* kept = race->slots[0].car;
  race->slots[0].car = nullptr;
  const std::vector<uint8_t> noCar = DrawFrame();
  race->slots[0].car = kept;
  const std::vector<uint8_t> again = DrawFrame();
  EXPECT_EQ(Compare(noPuff, again).count, 0) << "the frames are drawn alike";

  // The car: what the frame without it lacks, in the middle of the frame
  // (the shadow left out, so that only the car counts).
  const Change body = Compare(noShadow, noCar);
  ASSERT_GT(body.count, kW * kH / 50);
  EXPECT_GT(body.left, kW / 6);
  EXPECT_LT(body.right, kW * 5 / 6);

  // The shadow away from the low sun: it darkens the road beside the car
  // on the side away from the light (the car's right axis tells which side
  // of the frame that is), hardly any on the side towards it, and never
  // lightens the frame.
  const float* o = car->orientation.m;
  const float awayX = car->position.x / 65536.0f - caster.lightX, awayY = car->position.y / 65536.0f - caster.lightY;
  const bool awayRight = o[0] * awayX + o[3] * awayY > 0.0f;
  int away = 0, towards = 0, lighter = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb with = At(noPuff, x, y), without = At(noShadow, x, y);
      const int darker = (without.r + without.g + without.b) - (with.r + with.g + with.b);
      if (darker < -24) ++lighter;
      if (darker <= 24 || body.at[static_cast<size_t>(y) * kW + x]) continue;
      if (x < body.left || x > body.right) ((x > body.right) == awayRight ? away : towards)++;
    }
  EXPECT_GT(away, 400) << "the shadow on the road beside the car, away from the sun";
  EXPECT_LT(towards, away / 10) << "no shadow towards the sun";
  EXPECT_EQ(lighter, 0) << "shadows only darken";

  // The driver: pixels within the car's outline, the helmet's yellow
  // among them in the upper part of the car (the cockpit, not the wheels).
  const Change driver = Compare(noPuff, noDriver);
  int helmet = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!driver.at[static_cast<size_t>(y) * kW + x]) continue;
      if (x < body.left || x > body.right || y > body.bottom) ++outside;
      const Rgb p = At(noPuff, x, y);
      if (p.r > 140 && p.g > 100 && p.b < 80 && y < (body.top + body.bottom) / 2) ++helmet;
    }
  EXPECT_GT(driver.count, 30) << "the driver shows in the open cockpit";
  EXPECT_EQ(outside, 0) << "the driver sits within the car";
  EXPECT_GT(helmet, 15) << "the yellow helmet in the cockpit";

  // The puff: sand-coloured pixels right of the car that the frame without
  // it lacks.
  const Change puff = Compare(all, noPuff);
  int sandy = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = body.right + 1; x < kW; ++x) {
      if (!puff.at[static_cast<size_t>(y) * kW + x]) continue;
      const Rgb p = At(all, x, y);
      sandy += p.r > p.b + 20 && p.g > p.b;
    }
  EXPECT_GT(puff.count, 100) << "the puff covers part of the frame";
  EXPECT_GT(sandy, 150) << "sand-coloured, beside the car";
}

}  // namespace
