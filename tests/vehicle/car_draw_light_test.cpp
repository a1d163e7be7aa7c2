// The light at a car's place, sampled from the path's light map: where on
// the map a place falls, the bilinear mix of the cells about it (columns
// held within the map, rows wrapping round the lap), and what each cell's
// bytes become.
#include "vehicle/car_draw_light.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/config.h"
#include "gfx/camera.h"
#include "race/game_session.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr int32_t M = 65536;

// Four nodes 10 m apart along +y, outer limits 10 m each side; a map of 2
// columns by 4 rows whose cells differ.
class CarLight : public ::testing::Test {
 protected:
  void SetUp() override {
    path_.nodeCount = 4;
    path_.nodes = new PathNode[4];
    for (int i = 0; i < 4; ++i) {
      PathNode& n = path_.nodes[i];
      n.centre = {0, i * 10 * M, 0};
      n.direction[1] = 1.0f;
      n.outerLow = -10.0f;
      n.outerHigh = 10.0f;
    }
    map_.width = 2;
    map_.height = 4;
    map_.texels = new uint32_t[8];
    map_.extra = new uint64_t[8];
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 2; ++column) SetCell(column, row, 127, 127, 254, 10 * row, 20 * column, 0);
  }

  // Cell bytes: direction, shade, sky red and green; the second colour is
  // (sky red + 1, 0, 0).
  void SetCell(int column, int row, int dx, int dy, int dz, int shade, int red, int green) {
    const uint64_t bytes[8] = {static_cast<uint64_t>(dx), static_cast<uint64_t>(dy), static_cast<uint64_t>(dz),
                               static_cast<uint64_t>(shade), static_cast<uint64_t>(red), static_cast<uint64_t>(green),
                               0, 0};
    uint64_t cell = 0;
    for (int b = 0; b < 8; ++b) cell |= bytes[b] << (8 * b);
    map_.extra[row * 2 + column] = cell;
    map_.texels[row * 2 + column] = static_cast<uint32_t>(red + 1);
  }

  TrackPath path_;
  PathLightMap map_;
};

TEST_F(CarLight, APlaceMixesTheFourCellsAboutIt) {
  struct Case {
    const char* what;
    int node;
    double x, y;          // m
    float across, along;  // where on the map
    float shade, red;     // the mix: shade = row / 2.55 mixed, red = 20 x column mixed
  } cases[] = {
      // Node 1, on the centre line: half-way between both columns and
      // between rows 0 and 1.
      {"centre of node 1", 1, 0.0, 10.0, 0.5f, 0.25f, 5.0f / 25.5f, 10.0f},
      // Half a stretch on: along 3/8, row 1 alone.
      {"half a stretch on", 1, 0.0, 15.0, 0.5f, 0.375f, 10.0f / 25.5f, 10.0f},
      // At the left outer limit the column stays within the map.
      {"the left outer limit", 1, -10.0, 15.0, 0.0f, 0.375f, 10.0f / 25.5f, 0.0f},
      {"beyond the right outer limit", 1, 14.0, 15.0, 1.0f, 0.375f, 10.0f / 25.5f, 20.0f},
      // At the start of the lap the rows wrap: half row 3, half row 0;
      // three quarters across is the middle of column 1.
      {"the start of the lap", 0, 5.0, 0.0, 0.75f, 0.0f, 15.0f / 25.5f, 20.0f},
      // Behind the node the fraction along the stretch is held at 0.
      {"behind the node", 2, 0.0, 18.0, 0.5f, 0.5f, 15.0f / 25.5f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CarLightSample s{};
    const FixedVec point = {static_cast<Fixed>(c.x * M), static_cast<Fixed>(c.y * M), 0};
    ASSERT_EQ(SampleCarLight(&path_, &map_, c.node, point, &s), 1);
    EXPECT_NEAR(s.across, c.across, 1e-5f);
    EXPECT_NEAR(s.along, c.along, 1e-5f);
    EXPECT_NEAR(s.shade, c.shade, 1e-4f);
    EXPECT_NEAR(s.skyColour[0], c.red, 1e-3f);
    EXPECT_NEAR(s.secondColour[0], c.red + 1.0f, 1e-3f);
    EXPECT_NEAR(s.sunDirection[2], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.stripDirection[1], 1.0f);
    EXPECT_FLOAT_EQ(s.uScale, 10.0f) << "20 m across 2 texels";
    EXPECT_FLOAT_EQ(s.vScale, 10.0f) << "40 m of nodes along 4 rows";
  }
}

TEST_F(CarLight, TheCellDirectionIsMadeUnit) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 2; ++column) SetCell(column, row, 254, 127, 254, 0, 0, 0);
  CarLightSample s{};
  ASSERT_EQ(SampleCarLight(&path_, &map_, 1, FixedVec{0, 15 * M, 0}, &s), 1);
  EXPECT_NEAR(s.sunDirection[0], std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(s.sunDirection[1], 0.0f, 1e-5f);
  EXPECT_NEAR(s.sunDirection[2], std::sqrt(0.5f), 1e-5f);
}

TEST_F(CarLight, AnUnusablePathOrMapGivesNoSample) {
  CarLightSample s{};
  s.shade = -1.0f;
  const FixedVec point = {0, 15 * M, 0};
  EXPECT_EQ(SampleCarLight(&path_, &map_, -1, point, &s), 0) << "no node";
  EXPECT_EQ(SampleCarLight(&path_, &map_, 4, point, &s), 0) << "past the last node";
  EXPECT_EQ(SampleCarLight(nullptr, &map_, 1, point, &s), 0);
  EXPECT_EQ(SampleCarLight(&path_, nullptr, 1, point, &s), 0);
  path_.nodes[1].outerHigh = path_.nodes[2].outerHigh = -10.0f;
  EXPECT_EQ(SampleCarLight(&path_, &map_, 1, point, &s), 0) << "no width between the outer limits";
  path_.nodes[1].outerHigh = path_.nodes[2].outerHigh = 10.0f;
  delete[] map_.extra;
  map_.extra = nullptr;
  EXPECT_EQ(SampleCarLight(&path_, &map_, 1, point, &s), 0) << "a map without its light cells";
  EXPECT_EQ(s.shade, -1.0f) << "nothing written";
}

// On the sample track the car's light set-up comes from the light map at
// its place: the sampled direction is the sun's, the sampled colour the
// sky's (byte / 128 without "Use 2X Tex"), and the view's own sun colour is
// back once the car is drawn.
TEST(CarLightOnTrack, TheCarIsLitFromTheMapAtItsPlace) {
  SessionRig rig;
  rig.MakeRace(0);
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* game = rig.Start();
  ASSERT_NE(game, nullptr);
  rig.HoldStill();
  for (int i = 0; i < 20; ++i) rig.Frame();
  Car* car = game->viewedCar;
  ASSERT_NE(car, nullptr);
  ASSERT_GE(car->follower.node, 0);
  const World* world = CurrentWorld;
  ASSERT_NE(world, nullptr);
  const TrackPath* path = car->follower.path;
  ASSERT_NE(path, nullptr);
  CarLightSample expected{};
  ASSERT_EQ(SampleCarLight(path, &path->lightMaps[world->scheme], car->follower.node, car->position, &expected), 1);

  Camera camera{};
  Camera* saved = CurrentView;
  CurrentView = &camera;
  camera.sunRed = camera.sunGreen = camera.sunBlue = 200;
  const int32_t saved2x = CfgUse2XTex;
  CfgUse2XTex = 0;
  car->Draw(1);
  CfgUse2XTex = saved2x;
  CurrentView = saved;
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(car->envLight.sunDirection[k], expected.sunDirection[k]) << k;
    EXPECT_FLOAT_EQ(car->envLight.skyColour[k], expected.skyColour[k] / 128.0f) << k;
    EXPECT_FLOAT_EQ(car->envLight.stripDirection[k], expected.stripDirection[k]) << k;
  }
  EXPECT_FLOAT_EQ(car->envLight.acrossOffset, expected.across);
  EXPECT_FLOAT_EQ(car->envLight.alongPosition, expected.along);
  // The sample track's map gives the sun of its day scheme (heading 0.9,
  // elevation 0.7 radians), so that the cars' shadows fall as the road's
  // light says.
  EXPECT_NEAR(car->envLight.sunDirection[2], 0.644f, 0.02f);
  EXPECT_LT(car->envLight.sunDirection[0], 0.0f);
  EXPECT_GT(car->envLight.sunDirection[1], 0.0f);
  EXPECT_EQ(camera.sunRed, 200) << "the second colour lit the car only";
}

}  // namespace
