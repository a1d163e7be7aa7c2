// The sample track drawn on the OpenGL device under SDL's offscreen driver:
// once from the first start place (a driver's eye 1.2 m over the road,
// looking along the grid) and once from a trackside camera object aimed at
// the grid. The pictures go to build/pictures/ ("track_start_place.png",
// "track_camera.png") for a look; the test checks that the road and the
// grass lie where the camera looks and that the light scheme's sky colour
// stays above them.
#include <cmath>
#include <string>

#include "gfx/engine/display_setup.h"
#include "world/ground_queries.h"
#include "sample_track_picture_fixture.h"
#include "world/camera_object_record.h"
#include "world/world.h"
#include "world/world_object_mesh.h"

namespace {

constexpr int32_t M = 65536;

class TrackPicture : public SampleTrackPicture {
 protected:
  void SetUp() override {
    SampleTrackPicture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(world_.Open("HV1", nullptr, "HV", 1, 1, 1, 0, 0), 1);
    int steps = 0;
    while (world_.LoadStep() != 1 && steps < 100000 && !world_.loadFailed) ++steps;
    ASSERT_EQ(world_.phase, 0) << world_.progressText;
  }

  // The eye at eye, looking at target; the scheme applied to that view.
  void LookAt(const FixedVec& eye, const FixedVec& target) {
    const double dx = (eye.x - static_cast<double>(target.x)) / M, dy = (eye.y - static_cast<double>(target.y)) / M,
                 dz = (eye.z - static_cast<double>(target.z)) / M;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    camera_.position = eye;
    camera_.dir = {static_cast<Fixed>(std::lround(dx / length * M)), static_cast<Fixed>(std::lround(dy / length * M)),
                   static_cast<Fixed>(std::lround(dz / length * M))};
    world_.ApplyLightScheme(1);
    UpdateCameraMatrix();
  }

  // Clears to the scheme's sky colour and draws the world.
  std::vector<uint8_t> DrawTrack() {
    const Colour sky = world_.GetLightScheme()->fogColour;
    sky_ = {sky.r, sky.g, sky.b};
    ClearTarget(0xFF000000u | (uint32_t{sky.r} << 16) | (uint32_t{sky.g} << 8) | sky.b, 1, 1);
    world_.Draw(nullptr, 0, 0, 0, 0);
    return ReadBack();
  }

  bool IsSky(const PictureRgb& p) const {
    return std::abs(p.r - sky_.r) + std::abs(p.g - sky_.g) + std::abs(p.b - sky_.b) < 12;
  }
  // Grey road (its channels close together) or green grass.
  static bool IsRoad(const PictureRgb& p) { return std::abs(p.r - p.b) < 30 && std::abs(p.g - p.b) < 30 && p.r > 20; }
  static bool IsGrass(const PictureRgb& p) { return p.g > p.r + 15 && p.g > p.b + 15; }

  struct Census {
    int sky = 0, road = 0, grass = 0, other = 0;
  };
  Census Count(const std::vector<uint8_t>& rgb, int y0, int y1) const {
    Census c;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kW; ++x) {
        const PictureRgb p = At(rgb, x, y);
        if (IsSky(p))
          ++c.sky;
        else if (IsRoad(p))
          ++c.road;
        else if (IsGrass(p))
          ++c.grass;
        else
          ++c.other;
      }
    return c;
  }

  World world_;
  PictureRgb sky_{};
};

TEST_F(TrackPicture, FromTheFirstStartPlaceTheRoadRunsAheadUnderTheSky) {
  FixedVec place;
  float heading;
  world_.GetStartPosition(&place, &heading, 0, 0, 0, nullptr);
  place.z = GetGroundHeight(place.x, place.y, 0, 0);
  // Forward along the grid is (-sin h, cos h).
  const FixedVec eye = {place.x, place.y, place.z + static_cast<Fixed>(1.2 * M)};
  const FixedVec ahead = {place.x + static_cast<Fixed>(-std::sin(heading) * 40 * M),
                          place.y + static_cast<Fixed>(std::cos(heading) * 40 * M), place.z};
  LookAt(eye, ahead);
  const std::vector<uint8_t> rgb = DrawTrack();
  Save(rgb, "track_start_place");
  const Census top = Count(rgb, 0, kH / 4);
  const Census bottom = Count(rgb, kH * 3 / 4, kH);
  const int band = kW * kH / 4;
  EXPECT_GT(top.sky, band * 3 / 4) << "the sky above the horizon";
  EXPECT_LT(bottom.sky, band / 20) << "the ground covers the foot of the frame";
  EXPECT_GT(bottom.road, band / 3) << "the road straight ahead";
  // The road lies in the middle of the foot of the frame.
  EXPECT_TRUE(IsRoad(At(rgb, kW / 2, kH - 2)));
  // The surfaces in view are drawn from their own pieces or from the
  // combined meshes that the rebuild made.
  int drawn = 0;
  for (int i = 0; i < world_.objectCount; ++i) {
    if (!world_.objects[i]->HasMesh()) continue;
    const auto* m = static_cast<MeshWorldObject*>(world_.objects[i]);
    if (m->piece || m->lods[0].meshIndex >= 0) ++drawn;
  }
  EXPECT_GT(drawn, 10) << "the surfaces in view have their geometry";
}

TEST_F(TrackPicture, FromATracksideCameraTheGridLiesOnTheGround) {
  FixedVec place;
  float heading;
  world_.GetStartPosition(&place, &heading, 0, 0, 0, nullptr);
  place.z = GetGroundHeight(place.x, place.y, 0, 0) + M;
  const int index = world_.FindCameraForPoint(&place);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(world_.objects[index]->IsCamera());
  float fov = 0.0f;
  int32_t zoomed = 0;
  ASSERT_EQ(world_.ApplyTrackCamera(&place, index, &fov, &zoomed), 1);
  camera_.fieldOfView = fov;
  world_.ApplyLightScheme(1);
  UpdateCameraMatrix();
  const std::vector<uint8_t> rgb = DrawTrack();
  Save(rgb, "track_camera");
  // The track is a ribbon of road and grass with nothing beyond it: the
  // grid lies across the middle of the frame, the sky above and around.
  const Census top = Count(rgb, 0, kH / 4);
  const Census middle = Count(rgb, kH / 3, kH * 2 / 3);
  EXPECT_GT(top.sky, kW * kH / 4 * 3 / 4) << "the sky colour at the top";
  EXPECT_GT(middle.road, kW / 2) << "the road at the grid";
  EXPECT_GT(middle.grass + middle.other, 0) << "the grass or kerb beside it";
  const PictureRgb aimed = At(rgb, kW / 2, kH / 2);
  EXPECT_FALSE(IsSky(aimed)) << "the camera looks at the grid";
}

}  // namespace
