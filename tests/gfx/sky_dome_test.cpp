// The sky dome's shape: its counts, its top and horizon, its texture map
// and the lower half's mirrored winding.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "support/fixed_math_ready.h"
#include "gfx/sky_dome.h"

namespace {

// One unit in 16.16 fixed point; dividing a position by 65536.0 turns it back into units.
constexpr Fixed M = 65536;

struct Dome {
  std::vector<SkyVertex> vertices = std::vector<SkyVertex>(SKY_VERTICES);
  std::vector<uint16_t> indices = std::vector<uint16_t>(3 * SKY_TRIANGLES);
  // The buffers get their full size from the member initialisers before the body runs, as
  // BuildSkyDome writes through bare pointers. The fixed-point maths is prepared first. The dome
  // here reaches 1000 units out and 200 up.
  Dome(float rotation, FixedVec camera, int lower) {
    PrepareFixedMath();
    BuildSkyDome(1000.0f, 200.0f, rotation, camera, lower, vertices.data(), indices.data());
  }
};

// The counts come from one top vertex and 8 rings of 32: 1 + 8 * 32 = 257. The top fan has 32
// triangles and the 7 bands between rings 64 each: 32 + 448 = 480.
TEST(SkyDome, HasTwoHundredFiftySevenVerticesAndFourHundredEightyTriangles) {
  EXPECT_EQ(SKY_VERTICES, 257);
  EXPECT_EQ(SKY_TRIANGLES, 480);
  Dome d(0.0f, {0, 0, 0}, 0);
  std::set<int> used(d.indices.begin(), d.indices.end());
  EXPECT_EQ(used.size(), 257u) << "every vertex is used";
  EXPECT_EQ(*used.rbegin(), 256);
}

TEST(SkyDome, TopAboveTheEyeAndTheLastRingOnTheHorizonAtTheVisibility) {
  const FixedVec eye = {10 * M, -20 * M, 3 * M};
  Dome d(0.7f, eye, 0);
  EXPECT_EQ(d.vertices[0].position.x, eye.x);
  EXPECT_EQ(d.vertices[0].position.z, eye.z + 200 * M);
  EXPECT_FLOAT_EQ(d.vertices[0].u, 0.5f);
  for (int w = 0; w < SKY_SEGMENTS; ++w) {
    // Vertex 0 is the top and ring l starts at 1 + 32 * l, so the last ring begins at 225.
    const SkyVertex& v = d.vertices[1 + 32 * 7 + w];
    EXPECT_EQ(v.position.z, eye.z);
    const double dx = (v.position.x - eye.x) / 65536.0, dy = (v.position.y - eye.y) / 65536.0;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1000.0, 0.1);
    // The horizon lies on the texture's inscribed circle.
    EXPECT_NEAR(std::hypot(v.u - 0.5, v.v - 0.5), 0.5, 1e-4);
  }
  // Rings rise towards the top.
  for (int l = 1; l < SKY_RINGS; ++l) EXPECT_LT(d.vertices[1 + 32 * l].position.z, d.vertices[1 + 32 * (l - 1)].position.z);
}

// The angle is in radians, at about 10430 steps of a 16-bit angle each, so 16384 steps are a
// quarter turn, taking (x, y) to (-y, x). The tolerance of 40 is in raw fixed-point steps, under a
// thousandth of a unit.
TEST(SkyDome, RotationTurnsTheVerticesButNotTheTexture) {
  Dome plain(0.0f, {0, 0, 0}, 0), turned(16384.0f / 10430.0f, {0, 0, 0}, 0);  // a quarter turn as a 16-bit angle
  const SkyVertex& a = plain.vertices[1 + 32 * 7];
  const SkyVertex& b = turned.vertices[1 + 32 * 7];
  EXPECT_NEAR(b.position.x, -a.position.y, 40);
  EXPECT_NEAR(b.position.y, a.position.x, 40);
  EXPECT_FLOAT_EQ(a.u, b.u);
}

TEST(SkyDome, TheLowerHalfIsMirroredAndWoundTheOtherWay) {
  Dome upper(0.0f, {0, 0, 0}, 0), lower(0.0f, {0, 0, 0}, 1);
  EXPECT_EQ(lower.vertices[0].position.z, -200 * M);
  for (int i = 1; i < SKY_VERTICES; ++i) {
    EXPECT_EQ(lower.vertices[i].position.z, -upper.vertices[i].position.z) << i;
    EXPECT_EQ(lower.vertices[i].position.x, upper.vertices[i].position.x) << i;
  }
  // Mirroring in z alone would flip the side each triangle shows to the eye; swapping its second
  // and third index turns it back.
  for (int t = 0; t < SKY_TRIANGLES; ++t) {
    EXPECT_EQ(lower.indices[3 * t], upper.indices[3 * t]);
    EXPECT_EQ(lower.indices[3 * t + 1], upper.indices[3 * t + 2]);
    EXPECT_EQ(lower.indices[3 * t + 2], upper.indices[3 * t + 1]);
  }
  // Seen from the eye at the centre every upper triangle faces inward the same way.
  int sign = 0;
  for (int t = 0; t < SKY_TRIANGLES; ++t) {
    const FixedVec& p0 = upper.vertices[upper.indices[3 * t]].position;
    const FixedVec& p1 = upper.vertices[upper.indices[3 * t + 1]].position;
    const FixedVec& p2 = upper.vertices[upper.indices[3 * t + 2]].position;
    // The products of these differences are far beyond 32 bits, so they are taken in double.
    const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
    const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
    const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    // The eye is at the origin, so p0 is also the line of sight, and the sign of its dot product
    // with the normal tells which side is seen. The first triangle sets the sign the others must
    // match.
    const double facing = nx * p0.x + ny * p0.y + nz * p0.z;
    const int s = facing > 0 ? 1 : -1;
    if (t == 0) sign = s;
    EXPECT_EQ(s, sign) << "triangle " << t;
  }
}

}  // namespace
