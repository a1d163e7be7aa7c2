// The engine transforms, the matrix helpers and the light set-up constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/light_setup.h"
#include "gfx/engine/transforms.h"
#include "recording_engine.h"

namespace {

class Transforms : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    Start(800, 600);
  }
  // A constant register as the device holds it.
  const float* C(int reg) const { return device->State().shaderConstant[reg]; }
  void ExpectConstant(int reg, float x, float y, float z, float w, float tol = 1e-6f) const {
    EXPECT_NEAR(C(reg)[0], x, tol) << "c" << reg << ".x";
    EXPECT_NEAR(C(reg)[1], y, tol) << "c" << reg << ".y";
    EXPECT_NEAR(C(reg)[2], z, tol) << "c" << reg << ".z";
    EXPECT_NEAR(C(reg)[3], w, tol) << "c" << reg << ".w";
  }
};

Matrix4 Rotated(float angle, float tx, float ty, float tz) {
  Matrix4 m;
  SetIdentityMatrix(&m);
  m.m[0][0] = std::cos(angle);
  m.m[0][1] = std::sin(angle);
  m.m[1][0] = -std::sin(angle);
  m.m[1][1] = std::cos(angle);
  m.m[3][0] = tx;
  m.m[3][1] = ty;
  m.m[3][2] = tz;
  return m;
}

TEST_F(Transforms, ProjectionOnAnEightHundredBySixHundredViewport) {
  SetProjection(2.0f, 1.0f, 101.0f);
  D3DMATRIX p;
  device->GetTransform(D3DTS_PROJECTION, &p);
  EXPECT_FLOAT_EQ(p.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(p.m[1][1], 1.3333334f);
  EXPECT_FLOAT_EQ(p.m[2][2], 1.01f);
  EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
  EXPECT_FLOAT_EQ(p.m[3][2], -1.01f);
  EXPECT_FLOAT_EQ(p.m[3][3], 0.0f);
  EXPECT_FLOAT_EQ(ViewPlaneWidth, 2.0f);
  // Bad input keeps the previous projection.
  SetProjection(0.0f, 1.0f, 101.0f);
  SetProjection(1.0f, 5.0f, 5.0f);
  device->GetTransform(D3DTS_PROJECTION, &p);
  EXPECT_FLOAT_EQ(p.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(ViewPlaneWidth, 2.0f);
}

TEST_F(Transforms, ARepeatedWorldMatrixIsInvertedOnce) {
  Matrix4 m = Rotated(0.3f, 1, 2, 3);
  int before = WorldInversions;
  SetWorldMatrix(&m);
  SetWorldMatrix(&m);
  Matrix4 fourth = m;
  fourth.m[0][3] = 5.0f;  // only the fourth column differs
  SetWorldMatrix(&fourth);
  EXPECT_EQ(WorldInversions - before, 1);
  Matrix4 moved = Rotated(0.3f, 1, 2, 4);
  SetWorldMatrix(&moved);
  EXPECT_EQ(WorldInversions - before, 2);
  Matrix4 product;
  MatrixMultiply(&moved, &product, &WorldInverse);
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
  }
  SetWorldMatrix(nullptr);
  EXPECT_FLOAT_EQ(WorldInverse.m[3][2], 0.0f);
  D3DMATRIX w;
  device->GetTransform(D3DTS_WORLD, &w);
  EXPECT_FLOAT_EQ(w.m[3][0], 0.0f);
}

TEST_F(Transforms, ASingularWorldMatrixGivesTheIdentity) {
  Matrix4 flat;
  SetScaleMatrix(&flat, 1.0f, 1.0f, 0.0f);
  EXPECT_FALSE(InvertMatrix(&flat));
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(flat.m[i][i], 1.0f);
  Matrix4 squash;
  SetScaleMatrix(&squash, 2.0f, 0.0f, 1.0f);
  SetWorldMatrix(&squash);
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(WorldInverse.m[i][i], 1.0f);
}

TEST(MatrixHelpers, ScaleTranslateTransformAndNormalise) {
  Matrix4 m;
  SetIdentityMatrix(&m);
  ScaleMatrix(&m, 2.0f, 3.0f, 4.0f);
  TranslateMatrix(&m, 10.0f, 20.0f, 30.0f);  // m x scale x translation
  const float p[3] = {1.0f, 1.0f, 1.0f};
  float out[3];
  TransformPoint(out, p, &m);
  EXPECT_FLOAT_EQ(out[0], 12.0f);
  EXPECT_FLOAT_EQ(out[1], 23.0f);
  EXPECT_FLOAT_EQ(out[2], 34.0f);
  Matrix4 t = m;
  TransposeMatrix(&t);
  EXPECT_FLOAT_EQ(t.m[0][3], 10.0f);
  const float zero[3] = {0, 0, 0};
  Normalize3(out, zero);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  const float v[3] = {3, 0, 4};
  Normalize3(out, v);
  EXPECT_FLOAT_EQ(out[0], 0.6f);
  EXPECT_FLOAT_EQ(out[2], 0.8f);
}

TEST_F(Transforms, DefaultLightSetupConstants) {
  SetWorldMatrix(nullptr);
  DefaultLightSetup = LightSetup();
  DefaultLightSetup.Apply();
  ExpectConstant(8, 0.2f, 0.0f, 0.1f, 1.0f);
  ExpectConstant(9, 0.0f, 0.0f, 0.0f, 0.0f);  // ground factor 1: sky and ground alike
  ExpectConstant(6, 1.0f, 1.0f, 1.0f, 0.0f);
  ExpectConstant(7, 0.0f, 0.0f, 1.0f, 1.0f);
  ExpectConstant(10, -0.70710677f, 0.0f, 0.70710677f, 0.0f);
  ExpectConstant(92, 1, 1, 1, 1);
  ExpectConstant(93, 0.5f, 0.5f, 0.5f, 1);
  ExpectConstant(95, 0, 0, 0, 0);
  // A dark ground: up gives the sky colour, down the ground factor times it.
  LightSetup l;
  l.skyColour[0] = 0.8f;
  l.groundFactor[0] = 0.25f;
  l.Apply();
  EXPECT_NEAR(C(8)[0] + C(9)[0], 0.8f, 1e-6f);
  EXPECT_NEAR(C(8)[0] - C(9)[0], 0.2f, 1e-6f);
}

TEST_F(Transforms, CombinedMatrixIsSentTransposed) {
  Matrix4 world = Rotated(0.0f, 5, 0, 0);
  SetWorldMatrix(&world);
  SetViewMatrix(nullptr);
  SetProjection(2.0f, 1.0f, 101.0f);
  DefaultLightSetup.Apply();
  // c0 . (x, y, z, 1) = clip x = (x + 5) x 1.
  ExpectConstant(0, 1.0f, 0.0f, 0.0f, 5.0f);
  ExpectConstant(3, 0.0f, 0.0f, 1.0f, 0.0f);  // w = view depth
}

TEST_F(Transforms, EnvLightSetupWithoutAnAtlas) {
  SetWorldMatrix(nullptr);
  EnvLightSetup env;
  env.Apply();
  ExpectConstant(16, 0, 0, 1, 1);
  ExpectConstant(17, 1, 1, 1, 1);
  ExpectConstant(12, 1, 0, 0, 0);  // identity mapping
  ExpectConstant(15, 0, 0, 0, 1);
  ExpectConstant(36, 0, 0, 0, 0.6f);
  ExpectConstant(35, 0.5f, 0.5f, 1, 1);
}

TEST_F(Transforms, EnvLightSetupChoosesTheAtlasColumn) {
  LightMapAtlas atlas;
  atlas.columnsPerTexture = 4;
  atlas.rowsPerStep = 64;
  atlas.stripLength = 1024;
  atlas.overlap = 128;
  atlas.textureSize = 192;
  atlas.textureCount = 2;
  Matrix4 world = Rotated(0.0f, 100, 50, 2);
  SetWorldMatrix(&world);
  EnvLightSetup env;
  env.atlas = &atlas;
  env.alongPosition = 0.5f;
  env.Apply();
  EXPECT_EQ(env.chosenTexture, 1);
  EXPECT_EQ(env.chosenColumn, 3);
  ExpectConstant(16, 0.75f + 0.5f / 192.0f, 0, 0, 1);
  ExpectConstant(17, 1.0f - 0.5f / 192.0f, 1, 0, 1);
  // The object's origin maps to the car's place in the atlas:
  // u = (column + across) / columns, v = (t - n x step + overlap / 2) / size.
  float u = C(12)[3], v = C(13)[3];
  EXPECT_NEAR(u, 0.875f, 1e-4f);
  EXPECT_NEAR(v, 64.0f / 192.0f, 1e-4f);
  // Along the strip (world +x here) v grows by 1 / size per metre.
  EXPECT_NEAR(C(13)[0], 1.0f / 192.0f, 1e-6f);
  atlas.textureCount = 0;  // the atlas was filled by hand: it owns no textures
}

}  // namespace
