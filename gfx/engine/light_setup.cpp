/*
 * Computes lighting and environment mapping values and writes them straight to vertex shader
 * constants. LightSetup::Apply sends the colours, the sun and the combined matrix;
 * EnvLightSetup::Apply runs it first, then adds atlas and reflection data and replaces the sun
 * direction. Both read the shared world, view and projection matrices, which must be current
 * before the call.
 */
#include "gfx/engine/light_setup.h"

#include <algorithm>
#include <cmath>

#include "gfx/engine/engine_device.h"

LightSetup DefaultLightSetup;
float EnvMapSU = 1.0f, EnvMapSV = 0.0f, EnvMapDepth = 1.0f;

void SetShaderConstant(int reg, float x, float y, float z, float w) {
  if (EngineDevice == nullptr) return;
  const float v[4] = {x, y, z, w};
  EngineDevice->SetVertexShaderConstant(static_cast<DWORD>(reg), v, 1);
}

// Fills four registers from reg on. The transpose works on a copy, so the caller's matrix is
// unchanged.
void SetShaderConstantMatrix(int reg, const Matrix4* m) {
  if (EngineDevice == nullptr) return;
  Matrix4 t = *m;
  TransposeMatrix(&t);
  EngineDevice->SetVertexShaderConstant(static_cast<DWORD>(reg), &t.m[0][0], 4);
}

void LightSetup::Apply() {
  SetShaderConstant(95, 0.0f, 0.0f, 0.0f, 0.0f);
  SetShaderConstant(93, 0.5f, 0.5f, 0.5f, 1.0f);
  SetShaderConstant(92, 1.0f, 1.0f, 1.0f, 1.0f);
  SetShaderConstant(6, sunColour[0], sunColour[1], sunColour[2], sunColour[3]);
  SetShaderConstant(7, 0.0f, 0.0f, 1.0f, 1.0f);
  float base[4], range[4];
  for (int i = 0; i < 3; i++) {
    float ground = groundFactor[i] * skyColour[i];
    // Base plus range gives the sky colour and base minus range the ground colour: sky 0.8 with
    // factor 0.5 gives ground 0.4, base 0.6 and range 0.2.
    base[i] = (skyColour[i] + ground) / 2.0f;
    range[i] = (skyColour[i] - ground) / 2.0f;
  }
  // The fourth ground component is used as it stands, not multiplied by the sky's.
  base[3] = (skyColour[3] + groundFactor[3]) / 2.0f;
  range[3] = (skyColour[3] - groundFactor[3]) / 2.0f;
  SetShaderConstant(8, base[0], base[1], base[2], base[3]);
  SetShaderConstant(9, range[0], range[1], range[2], range[3]);
  float sun[3];
  Normalize3(sun, sunDirection);
  SetShaderConstant(10, sun[0], sun[1], sun[2], 0.0f);
  Matrix4 wv;
  // The middle argument receives the product.
  MatrixMultiply(&WorldMatrix, &wv, &ViewMatrix);
  MatrixMultiply(&wv, &CombinedMatrix, &ProjectionMatrix);
  SetShaderConstantMatrix(0, &CombinedMatrix);
  TransposeMatrix(&CombinedMatrix);  // kept as sent
}

void EnvLightSetup::Apply() {
  LightSetup::Apply();
  // The atlas basis at the car: the strip direction, the side across it and
  // the third axis.
  float d[3], side[3], third[3];
  Normalize3(d, stripDirection);
  const float across[3] = {d[1], -d[0], 0.0f};
  Normalize3(side, across);
  const float cross[3] = {side[1] * d[2] - side[2] * d[1], side[2] * d[0] - side[0] * d[2],
                          side[0] * d[1] - side[1] * d[0]};
  Normalize3(third, cross);
  float size = atlas != nullptr ? static_cast<float>(atlas->textureSize) : 1.0f;
  float uAxis[3], vAxis[3];
  for (int i = 0; i < 3; i++) {
    uAxis[i] = size * uScale * side[i];
    vAxis[i] = size * vScale * d[i];
  }
  Matrix4 mapping;
  SetIdentityMatrix(&mapping);
  int columns = 1;
  if (atlas != nullptr && atlas->columnsPerTexture > 0 && atlas->rowsPerStep > 0 &&
      atlas->textureSize > 0) {
    columns = atlas->columnsPerTexture;
    // Half the overlap is taken off and a negative result wraps to the strip's end. With length
    // 1024, overlap 16 and position 0, t is -8 and becomes 1016; at 240 rows per step and 4
    // columns, n is 4, giving texture 1, column 0.
    float t = std::max(0.0f, static_cast<float>(atlas->stripLength) * alongPosition) -
              static_cast<float>(atlas->overlap / 2);
    if (t < 0.0f) t += static_cast<float>(atlas->stripLength);
    int n = static_cast<int>(t / static_cast<float>(atlas->rowsPerStep));
    chosenTexture = n / columns;
    chosenColumn = n % columns;
    float x = (static_cast<float>(chosenColumn) + acrossOffset) / static_cast<float>(columns);
    float z = (t - static_cast<float>(n * atlas->rowsPerStep) +
               static_cast<float>(atlas->overlap / 2)) / size;
    Matrix4 toWorld{};
    for (int i = 0; i < 3; i++) {
      toWorld.m[0][i] = uAxis[i];
      toWorld.m[1][i] = vAxis[i];
      toWorld.m[2][i] = third[i];
      // Places the origin so that atlas point (x, z) falls on the object's world position.
      toWorld.m[3][i] = WorldMatrix.m[3][i] - (x * uAxis[i] + z * vAxis[i]);
    }
    toWorld.m[3][3] = 1.0f;
    Matrix4 toObject;
    MatrixMultiply(&toWorld, &toObject, &WorldInverse);
    // The product leads from atlas to object space, so its inverse maps object positions to atlas
    // coordinates.
    InvertMatrix(&mapping, &toObject);
  }
  SetShaderConstantMatrix(12, &mapping);
  if (atlas != nullptr && atlas->textureSize > 0 && atlas->columnsPerTexture > 0) {
    float c = static_cast<float>(chosenColumn), k = static_cast<float>(columns);
    // Moves the limits half a texel inside the column: column 1 of 4 in a 256 texture runs from
    // about 0.252 to 0.498.
    float half = 0.5f / size;
    SetShaderConstant(16, c / k + half, 0.0f, 0.0f, 1.0f);
    SetShaderConstant(17, (c + 1.0f) / k - half, 1.0f, 0.0f, 1.0f);
  } else {
    SetShaderConstant(16, 0.0f, 0.0f, 1.0f, 1.0f);
    SetShaderConstant(17, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  // The eye in object space.
  Matrix4 wv, wvInverse;
  MatrixMultiply(&WorldMatrix, &wv, &ViewMatrix);
  InvertMatrix(&wvInverse, &wv);
  SetShaderConstant(30, wvInverse.m[3][0], wvInverse.m[3][1], wvInverse.m[3][2], 1.0f);
  // Reflection vector to texture coordinates, with the sky's heading.
  Matrix4 r;
  SetIdentityMatrix(&r);
  r.m[0][0] = r.m[1][1] = -0.5f * EnvMapSU;
  r.m[0][1] = 0.5f * EnvMapSV;
  r.m[1][0] = -0.5f * EnvMapSV;
  r.m[2][2] = -2.0f;
  r.m[3][0] = 0.5f;
  r.m[3][1] = 0.5f;
  r.m[3][2] = 0.2f;
  Matrix4 rotation = WorldMatrix, reflection;
  // Reflection depends on direction only, so the object's position is removed.
  rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
  MatrixMultiply(&rotation, &reflection, &r);
  SetShaderConstantMatrix(31, &reflection);
  SetShaderConstant(36, 0.0f, 0.0f, 0.0f, reflectionStrength);
  SetShaderConstant(35, 0.5f, 0.5f, 1.0f, 1.0f);
  // The sun direction in object axes.
  float sun[3], local[3];
  for (int c = 0; c < 3; c++) {
    local[c] = sunDirection[0] * WorldInverse.m[0][c] + sunDirection[1] * WorldInverse.m[1][c] +
               sunDirection[2] * WorldInverse.m[2][c];
  }
  Normalize3(sun, local);
  // Replaces the world-space direction that LightSetup::Apply put in register 10, so the base call
  // must come first.
  SetShaderConstant(10, sun[0], sun[1], sun[2], 0.0f);
}

// Resets the sun only; sky and ground values stay as they are.
void ResetDefaultLightSetup() {
  DefaultLightSetup.sunColour[0] = DefaultLightSetup.sunColour[1] = DefaultLightSetup.sunColour[2] = 1.0f;
  DefaultLightSetup.sunColour[3] = 0.0f;
  DefaultLightSetup.sunDirection[0] = -0.707f;
  DefaultLightSetup.sunDirection[1] = 0.0f;
  DefaultLightSetup.sunDirection[2] = 0.707f;
}

void ApplyDefaultLightSetup() { DefaultLightSetup.Apply(); }
