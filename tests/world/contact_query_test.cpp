// The surface contact query: a table of probes on a straight road, stacked
// edges, tapered surfaces, the normal, checkpoints and the wheel's bump.
#include <gtest/gtest.h>

#include <cmath>

#include "surface_fixtures.h"
#include "world/track_texture.h"
#include "world/world_object.h"

using namespace surface_fixtures;

namespace {

Fixed Mf(double metres) { return static_cast<Fixed>(std::lround(metres * 65536.0)); }

struct Probe {
  const char* what;
  double x, y, z;     // the probe's end point X, metres
  double vz;          // its vector (0, 0, vz): it starts at z - vz
  int hit;            // expected result
  double contactZ;    // expected contact height when hit
};

int Query(SurfaceObject* s, double x, double y, double z, double vz, ContactHit* hit) {
  FixedVec X = {Mf(x), Mf(y), Mf(z)};
  FixedVec V = {0, 0, Mf(vz)};
  return s->FindContact(&X, &V, hit, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(ContactQuery, ProbesOnAStraightRoad) {
  StraightRoad road;
  const Probe probes[] = {
      {"from above into the road", 1, 5, -0.25, -1, 1, 0},
      {"on the other edge's texture", -2, 5, -0.25, -1, 1, 0},
      {"ending above the road", 1, 5, 0.5, -1, 0, 0},
      {"pointing up from below", 1, 5, 0.25, 1, 0, 0},
      {"wholly underground", 1, 5, -2, -1, 0, 0},
      {"0.5 cm past the end line", 1, 10.005, -0.25, -1, 1, 0},
      {"2 cm past the end line", 1, 10.02, -0.25, -1, 0, 0},
      {"2 cm before the start line", 1, -0.02, -0.25, -1, 0, 0},
      {"beside the road", 6, 5, -0.25, -1, 0, 0},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    ContactHit hit{};
    hit.checkpoint = -7;
    ASSERT_EQ(Query(road.surface, p.x, p.y, p.z, p.vz, &hit), p.hit);
    if (!p.hit) {
      EXPECT_EQ(hit.depth, 0);
      continue;
    }
    EXPECT_NEAR(hit.position.z, Mf(p.contactZ), 4);
    EXPECT_EQ(hit.position.x, Mf(p.x));
    EXPECT_NEAR(hit.depth, Mf(0.25), 2);
    EXPECT_NEAR(hit.normal[2], 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal[0], 0.0f, 1e-4f);
    EXPECT_EQ(hit.texture, &road.world.textures.records[p.x < 0 ? 0 : 1]);
    EXPECT_EQ(hit.checkpoint, -7);  // no checkpoint on this surface
  }
}

TEST(ContactQuery, AShallowerHitAlreadyThereIsKeptOnlyWhenDeeper) {
  StraightRoad road;
  ContactHit hit{};
  hit.depth = Mf(0.5);
  EXPECT_EQ(Query(road.surface, 1, 5, -0.25, -1, &hit), 0);
  EXPECT_EQ(hit.depth, Mf(0.5));
  hit.depth = Mf(0.1);
  EXPECT_EQ(Query(road.surface, 1, 5, -0.25, -1, &hit), 1);
}

TEST(ContactQuery, NonSolidEdgesGiveNoContact) {
  StraightRoad road;
  for (int e = 0; e < road.surface->edgeCount; ++e) road.surface->edges[e].solid = 0;
  ContactHit hit{};
  EXPECT_EQ(Query(road.surface, 1, 5, -0.25, -1, &hit), 0);
}

TEST(ContactQuery, OfTwoStackedEdgesTheOneCrossedFirstWins) {
  World world;
  BuildTrigTables();
  CurrentWorld = &world;
  SetTextureCount(&world, 2);
  // Points 0..2 the road at 0 m, points 3 and 4 a deck over it at 1 m.
  AddSection(&world, 0, 0, 0.0f, {{-5, 0, 1}, {0, 0, 0}, {5, 0, 2}, {-5, 1, 0}, {5, 1, 0}});
  AddSection(&world, 0, 10, 0.0f, {{-5, 0, 1}, {0, 0, 0}, {5, 0, 2}, {-5, 1, 0}, {5, 1, 0}});
  SurfaceObject* s = AddSurface(&world, 0, 1, 5, {{0, 1, 0, 1}, {1, 2, 0, 1}, {3, 4, 1, 1}});
  // Seen from section 1's back, stored point k is point 4 - k.
  for (int k = 0; k < 5; ++k) s->curves[k].to = 4 - k;
  world.ComputeObjectBounds(1);
  ContactHit hit{};
  ASSERT_EQ(Query(s, 1, 5, -0.5, -2.5, &hit), 1);
  EXPECT_NEAR(hit.position.z, Mf(1.0), 4);
  EXPECT_NEAR(hit.depth, Mf(0.6), 2);
  EXPECT_EQ(hit.texture, &world.textures.records[1]);
  // Starting between the two, the road is the first crossing.
  ContactHit below{};
  ASSERT_EQ(Query(s, 1, 5, -0.5, -1.0, &below), 1);
  EXPECT_NEAR(below.position.z, 0, 4);
  CurrentWorld = nullptr;
}

TEST(ContactQuery, TaperedSurfaceSolvesTheQuadraticForT) {
  World world;
  BuildTrigTables();
  CurrentWorld = &world;
  SetTextureCount(&world, 1);
  AddSection(&world, 0, 0, 0.0f, {{-5, 0, 1}, {5, 0, 2}});
  AddSection(&world, 0, 10, 0.0f, {{-10, 1, 1}, {10, 1, 2}});
  SurfaceObject* s = AddSurface(&world, 0, 1, 2, {{0, 1, 0, 1}});
  world.ComputeObjectBounds(1);
  ASSERT_NE(s->startAcross.x, s->endAcross.x);  // a2 is not 0
  // The surface rises 1 m over its length; at 80 % it is 9 m wide each side.
  struct Case {
    double x, y;
    int hit;
  } cases[] = {{0, 5, 1}, {8.5, 8, 1}, {-8.5, 8, 1}, {9.5, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ContactHit hit{};
    ASSERT_EQ(Query(s, c.x, c.y, -0.5, -3, &hit), c.hit);
    if (c.hit) {
      EXPECT_NEAR(hit.position.z, Mf(c.y / 10.0), 80);
    }
  }
  CurrentWorld = nullptr;
}

TEST(ContactQuery, TheNormalLeansBackOnARisingRoad) {
  StraightRoad road(2.0f);
  ContactHit hit{};
  ASSERT_EQ(Query(road.surface, 1, 5, 0.5, -2, &hit), 1);
  // 2 m over 10 m at the middle of the smooth rise: slope 0.3.
  EXPECT_NEAR(hit.position.z, Mf(1.0), 64);
  EXPECT_GT(hit.normal[2], 0.9f);
  EXPECT_LT(hit.normal[1], -0.1f);
  EXPECT_NEAR(hit.normal[0] * hit.normal[0] + hit.normal[1] * hit.normal[1] + hit.normal[2] * hit.normal[2], 1.0f,
              1e-4f);
}

TEST(ContactQuery, CheckpointIsHandedBackWithADrivingPathInItsConfigurationAndDirection) {
  StraightRoad road;
  TrackPath path;
  road.surface->checkpoint = 2;
  struct Case {
    TrackPath* drivingPath;
    uint16_t routeMask;
    uint8_t directionMask;
    int32_t expected;
  } cases[] = {
      {&path, 0xFFFF, 3, 2},
      {nullptr, 0xFFFF, 3, 0},   // without a path the crossing goes to the session
      {&path, 0x0001, 3, 0},     // not in configuration 1
      {&path, 0xFFFF, 2, 0},     // only when reversed
  };
  for (const Case& c : cases) {
    road.world.drivingPath = c.drivingPath;
    road.surface->checkRouteMask = c.routeMask;
    road.surface->checkDirectionMask = c.directionMask;
    ContactHit hit{};
    ASSERT_EQ(Query(road.surface, 1, 5, -0.25, -1, &hit), 1);
    EXPECT_EQ(hit.checkpoint, c.expected);
  }
  road.world.drivingPath = nullptr;
}

TEST(ContactQuery, AWheelFadesFromTheOldBumpWhenTheTextureChanges) {
  StraightRoad road;
  // Ripples: kind 1, amplitude 100, scale 16 (10 ripples over 10 m).
  const int32_t ripple = 1 | (100 << 8) | (16 << 16);
  road.world.textures.records[1].extra = ripple;
  auto probe = [&](double y, int32_t* key, int32_t* blend, int32_t* height) {
    FixedVec X = {Mf(1), Mf(y), Mf(-0.25)};
    FixedVec V = {0, 0, Mf(-1)};
    ContactHit hit{};
    return road.surface->FindContact(&X, &V, &hit, key, blend, height);
  };
  int32_t key = 0, blend = 0, height = 1234;
  // A new surface: blend starts at 1, the height keeps the old value.
  ASSERT_EQ(probe(0.5, &key, &blend, &height), 1);
  EXPECT_EQ(key, ripple);
  EXPECT_EQ(blend, 65536);
  EXPECT_EQ(height, 1234);
  // Same surface, no blend left: the ripple's crest half way along a ripple.
  blend = 0;
  ASSERT_EQ(probe(0.49988, &key, &blend, &height), 1);
  EXPECT_NEAR(height, 6400, 8);
  // Half blended from 0 toward the crest.
  height = 0;
  blend = 32768;
  ASSERT_EQ(probe(0.49988, &key, &blend, &height), 1);
  EXPECT_NEAR(height, 3200, 8);
  // In the trough the ripple is flat.
  blend = 0;
  ASSERT_EQ(probe(0.0, &key, &blend, &height), 1);
  EXPECT_EQ(height, 0);
}

TEST(ContactQuery, TheBumpRaisesTheSurfaceAndANoiseScaleBelowSixteenIsNoBump) {
  StraightRoad road;
  road.world.BuildBumpMap();
  FixedVec X = {Mf(1), Mf(5), Mf(0.05)};
  FixedVec V = {0, 0, Mf(-1)};
  // A bump of 10 cm lifts the road over a point 5 cm above it.
  road.world.textures.records[1].extra = 0;
  int32_t key = 0, blend = 0, height = Mf(0.1);
  ContactHit hit{};
  ASSERT_EQ(road.surface->FindContact(&X, &V, &hit, &key, &blend, &height), 1);
  EXPECT_NEAR(hit.position.z, Mf(0.1), 4);
  // Noise at scale 8: no bump, whatever the amplitude.
  for (int scale : {0, 8, 15}) {
    SCOPED_TRACE(scale);
    road.world.textures.records[1].extra = (200 << 8) | (scale << 16);
    key = road.world.textures.records[1].extra, blend = 0, height = 999;
    ContactHit h{};
    FixedVec below = {Mf(1), Mf(5), Mf(-0.25)};
    ASSERT_EQ(road.surface->FindContact(&below, &V, &h, &key, &blend, &height), 1);
    EXPECT_EQ(height, 0);
  }
  // Scale 16 reads the bump map.
  road.world.textures.records[1].extra = (2 << 8) | (16 << 16);
  key = road.world.textures.records[1].extra, blend = 0, height = 0;
  FixedVec at = {Mf(1), Mf(5), Mf(-0.25)};
  ContactHit h{};
  ASSERT_EQ(road.surface->FindContact(&at, &V, &h, &key, &blend, &height), 1);
  const uint32_t column = (static_cast<uint32_t>(at.x) & 0xFFFF) >> 8;
  const uint32_t row = static_cast<uint32_t>(at.y) & 0xFF00;
  EXPECT_EQ(height, road.world.bumpMap[column + row] * 2);
}

TEST(ContactQuery, IsNearAnswersForCirclesReachingOverTheEndLines) {
  StraightRoad road;
  EXPECT_TRUE(road.surface->IsNear(0, Mf(5), 0));
  EXPECT_TRUE(road.surface->IsNear(0, Mf(11), Mf(1.5)));
  EXPECT_FALSE(road.surface->IsNear(0, Mf(11), Mf(0.5)));
  EXPECT_FALSE(road.surface->IsNear(0, Mf(-1), Mf(0.5)));
}
