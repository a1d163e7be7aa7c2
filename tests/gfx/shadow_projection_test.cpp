// The matrices of shadow casters and projectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/projected_shadow.h"
#include "shadow_fixtures.h"

namespace {

// Bit k of the corner number picks the maximum (1) or minimum (0) on axis k, so corner 5, binary
// 101, is max x, min y, max z. Adding only row 3 of lastWorld is enough because BoxMesh places
// itself by a pure translation.
void Corner(float out[3], const BoxMesh& mesh, int corner) {
  for (int k = 0; k < 3; k++)
    out[k] = (corner >> k & 1 ? mesh.boxMax[k] : mesh.boxMin[k]) + mesh.lastWorld.m[3][k];
}

// No casters at all still gives two per row, while a single one gives one. The name is the given
// character, the fixed middle and the size in decimal.
TEST(ShadowLayout, CastersPerRowAndNames) {
  struct Case {
    int casters, perRow;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}, {4, 2}, {5, 4}, {16, 4}, {32, 4}};
  for (const Case& c : cases) EXPECT_EQ(ShadowCastersPerRow(c.casters), c.perRow) << c.casters;
  char name[32];
  ShadowTextureName(name, sizeof name, '4', 64);
  EXPECT_STREQ(name, "4~!SHTX64");
  ShadowTextureName(name, sizeof name, 'C', 32);
  EXPECT_STREQ(name, "C~!SHTX32");
}

// The caster matrix projects from the light: a corner of the mesh and its
// shadow on the ground land on the same cell position, and the mesh fills
// the cell from -0.8125 to 0.8125 in x and y.
TEST(ShadowProjection, CasterFillsItsCellSeenFromTheLight) {
  struct Case {
    float lx, ly, lz, ground, px, py;
    const char* what;
  } cases[] = {
      {0.0f, 0.0f, 20.0f, 0.0f, 10.0f, 0.0f, "light to the side"},
      {3.0f, -4.0f, 30.0f, 1.5f, -6.0f, 8.0f, "raised ground, slanting light"},
      {10.0f, 0.0f, 20.0f, 0.0f, 10.0f, 0.0f, "light straight above: direction (1, 0)"},
  };
  for (const Case& c : cases) {
    // The mesh is placed at the ground height, so its lower corners lie on the ground and its
    // upper ones 1.2 above it. In the last case it stands right under the light, where the
    // horizontal direction from light to mesh has no length to normalise.
    BoxMesh mesh(-1.0f, -0.5f, 0.0f, 1.0f, 0.5f, 1.2f, c.px, c.py, c.ground);
    ShadowCaster caster;
    caster.lightX = c.lx;
    caster.lightY = c.ly;
    caster.lightZ = c.lz;
    caster.groundHeight = c.ground;
    caster.meshes.push_back(&mesh);
    caster.groups.push_back(0);
    ASSERT_EQ(BuildCasterProjection(&caster, 64), 1) << c.what;
    // The bounds start inverted, so the first corner replaces both.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int k = 0; k < 8; k++) {
      float p[3], q[3];
      Corner(p, mesh, k);
      ProjectPoint(q, p, caster.casterMatrix);
      for (int j = 0; j < 2; j++) {
        lo[j] = std::fmin(lo[j], q[j]);
        hi[j] = std::fmax(hi[j], q[j]);
      }
      // The corner's shadow: from the light through the corner to the ground.
      const float t = (c.lz - c.ground) / (c.lz - p[2]);
      // t stretches the ray from the light until it meets the ground. In the first case a corner
      // at x = 11, z = 1.2 gives t = 20 / 18.8 = 1.064 and a shadow at x = 11.70; a corner already
      // on the ground has t = 1 and is its own shadow.
      const float g[3] = {c.lx + (p[0] - c.lx) * t, c.ly + (p[1] - c.ly) * t, c.ground};
      float qg[3];
      ProjectPoint(qg, g, caster.casterMatrix);
      EXPECT_NEAR(qg[0], q[0], 1e-4f) << c.what << " corner " << k;
      EXPECT_NEAR(qg[1], q[1], 1e-4f) << c.what << " corner " << k;
      // The texture matrix is the same point in texture units.
      float tex[3];
      ProjectPoint(tex, p, caster.textureMatrix);
      // Cell positions run from -1 to 1 and texture units from 0 to 1, with v counted downwards,
      // hence the minus sign for y. The offsets are 1.5 texels in u and 1 in v: at 64 texels,
      // 0.8125 in both axes becomes u = 0.9297 and v = 0.1094.
      EXPECT_NEAR(tex[0], 0.5f * q[0] + 0.5f + 1.5f / 64, 1e-4f) << c.what;
      EXPECT_NEAR(tex[1], -0.5f * q[1] + 0.5f + 1.0f / 64, 1e-4f) << c.what;
    }
    for (int j = 0; j < 2; j++) {
      EXPECT_NEAR(lo[j], -0.8125f, 1e-4f) << c.what << " axis " << j;
      EXPECT_NEAR(hi[j], 0.8125f, 1e-4f) << c.what << " axis " << j;
    }
    EXPECT_LT(caster.minX, caster.maxX);
    EXPECT_LT(caster.minY, caster.maxY);
    for (int r = 0; r < 4; r++)
      for (int k = 0; k < 4; k++) EXPECT_TRUE(std::isfinite(caster.casterMatrix.m[r][k])) << c.what;
  }
}

// The result tells two refusals apart: 0 when there is no mesh to cast, -1 when there is one but
// its shadow cannot be projected. The light must be strictly above the ground, and the box, whose
// top is at 1.0, must not reach above it.
TEST(ShadowProjection, CastersThatThrowNoShadowKeepTheirMatrices) {
  BoxMesh box(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 5.0f, 0.0f, 0.0f);
  BoxMesh point(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f);
  struct Case {
    BoxMesh* mesh;
    float lz, ground;
    int result;
    const char* what;
  } cases[] = {
      {nullptr, 20.0f, 0.0f, 0, "empty mesh list"},
      {&point, 20.0f, 0.0f, -1, "zero extent"},
      {&box, 0.0f, 0.0f, -1, "light at ground height"},
      {&box, -3.0f, 0.0f, -1, "light under the ground"},
      {&box, 0.5f, 0.0f, -1, "mesh reaching above the light"},
  };
  for (const Case& c : cases) {
    ShadowCaster caster;
    caster.lightZ = c.lz;
    caster.groundHeight = c.ground;
    if (c.mesh) caster.meshes.push_back(c.mesh);
    caster.casterMatrix.m[0][0] = 7.0f;  // earlier matrices
    caster.textureMatrix.m[1][1] = 3.0f;
    EXPECT_EQ(BuildCasterProjection(&caster, 64), c.result) << c.what;
    EXPECT_EQ(caster.casterMatrix.m[0][0], 7.0f) << c.what;
    EXPECT_EQ(caster.textureMatrix.m[1][1], 3.0f) << c.what;
  }
}

// The projector sits at (4, 0, 0) and looks along +z, and its angle is half the view. The point
// (9, 0, 5) is 5 off at depth 5, so u = 0.5 + 0.5 * 5 / 5 = 1. Here v grows with y, unlike in a
// caster's texture matrix.
TEST(ShadowProjection, ProjectorMapsItsViewOntoItsTexture) {
  ShadowCaster caster;
  caster.projector = 1;
  SetIdentityMatrix(&caster.projectorMatrix);
  caster.projectorMatrix.m[3][0] = 4.0f;  // placed at x = 4
  caster.projectorAngle = 0.78539816f;    // tan = 1
  // A made-up address is enough, since the pointer is only passed on and compared, not read
  // through.
  Texture* picture = reinterpret_cast<Texture*>(0x1234);
  caster.projectorTexture = picture;
  BuildProjector(&caster);
  EXPECT_EQ(caster.shadowTexture, picture);
  struct Case {
    float p[3];
    float u, v;
  } cases[] = {
      {{4.0f, 0.0f, 5.0f}, 0.5f, 0.5f},   // straight ahead: the centre
      {{9.0f, 0.0f, 5.0f}, 1.0f, 0.5f},   // at the edge of the viewing angle
      {{4.0f, -2.0f, 2.0f}, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    float t[3];
    ProjectPoint(t, c.p, caster.textureMatrix);
    EXPECT_NEAR(t[0], c.u, 1e-5f);
    EXPECT_NEAR(t[1], c.v, 1e-5f);
  }
}

}  // namespace
