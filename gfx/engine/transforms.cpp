/*
 * Keeps the current world, view and projection matrices and the small matrix toolkit behind them.
 * Each setter stores its matrix in a global first and then passes it to EngineDevice if there is
 * one, so the globals are usable without a device. Points are row vectors: they multiply from the
 * left, and translation sits in row 3. SetWorldMatrix also maintains WorldInverse, with a
 * one-entry cache that skips repeated inversions.
 */
#include "gfx/engine/transforms.h"

#include <cmath>
#include <cstring>

#include "gfx/engine/engine_device.h"

// Must stay the first of these definitions, as the matrices below are initialised by copying it.
Matrix4 WorldMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
Matrix4 WorldInverse = WorldMatrix;
// This and LastInverse are a pair, the last matrix inverted and its result, and must change
// together.
Matrix4 LastInvertedMatrix = WorldMatrix;
Matrix4 LastInverse = WorldMatrix;
Matrix4 ViewMatrix = WorldMatrix;
Matrix4 ProjectionMatrix = WorldMatrix;
Matrix4 CombinedMatrix = WorldMatrix;
float ViewPlaneWidth = 0.0f;
int WorldInversions = 0;

namespace {

// The rotation and translation parts match (the fourth column is ignored).
bool SameRotationAndTranslation(const Matrix4& a, const Matrix4& b) {
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 3; c++) {
      // The comparison is exact, so the smallest difference causes a new inversion.
      if (a.m[r][c] != b.m[r][c]) return false;
    }
  }
  return true;
}

}  // namespace

void SetWorldMatrix(const Matrix4* matrix) {
  if (matrix != nullptr) {
    WorldMatrix = *matrix;
    if (SameRotationAndTranslation(*matrix, LastInvertedMatrix)) {
      // Setting the same matrix again, as when several meshes share one transform, costs a
      // comparison instead of an inversion.
      WorldInverse = LastInverse;
    } else {
      LastInvertedMatrix = *matrix;
      // A matrix that cannot be inverted leaves the identity in LastInverse, and that result is
      // cached like any other.
      InvertMatrix(&LastInverse, matrix);
      WorldInversions++;
      WorldInverse = LastInverse;
    }
  } else {
    // The cached pair is not touched here, so the matrix set before the null can still reuse its
    // inverse.
    SetIdentityMatrix(&WorldMatrix);
    SetIdentityMatrix(&WorldInverse);
  }
  if (EngineDevice != nullptr) EngineDevice->SetTransform(D3DTS_WORLD, &WorldMatrix);
}

void SetViewMatrix(const Matrix4* matrix) {
  if (matrix != nullptr) ViewMatrix = *matrix;
  else SetIdentityMatrix(&ViewMatrix);
  if (EngineDevice != nullptr) EngineDevice->SetTransform(D3DTS_VIEW, &ViewMatrix);
}

void SetProjection(float w, float nearPlane, float farPlane) {
  // Without a device, the viewport kept in CurrentViewport supplies the aspect.
  D3DVIEWPORT8 viewport = CurrentViewport;
  if (EngineDevice != nullptr) EngineDevice->GetViewport(&viewport);
  // Refused input leaves the previous projection and ViewPlaneWidth in force; each of these cases
  // would otherwise lead to a division by zero or a useless scale.
  if (w == 0.0f || !std::isfinite(w) || viewport.Width == 0 || viewport.Height == 0 ||
      farPlane == nearPlane) {
    return;
  }
  // The left-handed perspective of field of view 1 and aspect 1, whose
  // horizontal and vertical scales are then replaced.
  Matrix4 p{};
  float yScale = 1.0f / std::tan(0.5f);
  p.m[0][0] = yScale;
  p.m[1][1] = yScale;
  // Depth runs from 0 at the near plane to 1 at the far plane. With planes 1 and 101 this is 1.01
  // and the offset below -1.01: z = 1 gives 0, and z = 101 gives 101, which divided by w = 101 is
  // 1.
  p.m[2][2] = farPlane / (farPlane - nearPlane);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
  // The argument w is the width visible at depth 1. With w = 2 in a 640 x 480 viewport the scales
  // are 1 and 1.333, so x reaches the edge at 1 and y at 0.75, which keeps pixels square.
  p.m[0][0] = 2.0f / w;
  p.m[1][1] = (2.0f / w) * static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height);
  ProjectionMatrix = p;
  ViewPlaneWidth = w;
  if (EngineDevice != nullptr) EngineDevice->SetTransform(D3DTS_PROJECTION, &ProjectionMatrix);
}

// Has the effect of SetWorldMatrix(nullptr); the view matrix stays as it is.
void ResetWorldView() {
  SetIdentityMatrix(&WorldMatrix);
  SetIdentityMatrix(&WorldInverse);
  if (EngineDevice != nullptr) EngineDevice->SetTransform(D3DTS_WORLD, &WorldMatrix);
}

void TransformPoint(float out[3], const float p[3], const Matrix4* m) {
  // The sums go to a local first, so out may be the same array as p. The fourth column is ignored
  // and there is no division by w, so this suits affine matrices and not a projection.
  float r[3];
  for (int c = 0; c < 3; c++) {
    r[c] = p[0] * m->m[0][c] + p[1] * m->m[1][c] + p[2] * m->m[2][c] + m->m[3][c];
  }
  std::memcpy(out, r, sizeof r);
}

void Normalize3(float out[3], const float v[3]) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector has no direction; it stays zero instead of becoming NaN.
  if (len == 0.0f) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  float k = 1.0f / len;
  out[0] = v[0] * k;
  out[1] = v[1] * k;
  out[2] = v[2] * k;
}

void MatrixMultiply(const Matrix4* a, Matrix4* out, const Matrix4* b) {
  // Building the product in a local lets out be a or b. With row vectors the result applies a
  // first, then b.
  Matrix4 r;
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                  a->m[i][3] * b->m[3][j];
    }
  }
  *out = r;
}

void SetIdentityMatrix(Matrix4* m) { SetScaleMatrix(m, 1.0f, 1.0f, 1.0f); }

void SetScaleMatrix(Matrix4* m, float x, float y, float z) {
  *m = Matrix4{};
  m->m[0][0] = x;
  m->m[1][1] = y;
  m->m[2][2] = z;
  m->m[3][3] = 1.0f;
}

// Equals multiplying by a scale matrix on the right, so the scale comes after what the matrix
// already does and stretches its translation too: an x offset of 5 scaled by 2 becomes 10.
void ScaleMatrix(Matrix4* m, float x, float y, float z) {
  for (auto& row : m->m) {
    row[0] *= x;
    row[1] *= y;
    row[2] *= z;
  }
}

// Equals multiplying by a translation matrix on the right. In an affine matrix the fourth column
// is 0, 0, 0, 1, so only row 3 changes.
void TranslateMatrix(Matrix4* m, float x, float y, float z) {
  for (auto& row : m->m) {
    row[0] += x * row[3];
    row[1] += y * row[3];
    row[2] += z * row[3];
  }
}

void TransposeMatrix(Matrix4* m) {
  for (int i = 0; i < 4; i++) {
    // Starting right of the diagonal swaps each pair once; a full loop would swap everything back.
    for (int j = i + 1; j < 4; j++) {
      float t = m->m[i][j];
      m->m[i][j] = m->m[j][i];
      m->m[j][i] = t;
    }
  }
}

bool InvertMatrix(Matrix4* out, const Matrix4* in) {
  // The matrix is read as 16 floats in row order, so a[4 * row + column] is one element.
  const float* a = &in->m[0][0];
  float inv[16];
  // These sixteen sums form the adjugate, the transposed cofactors, which becomes the inverse once
  // divided by the determinant.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The determinant reuses the first column of the adjugate against the first row of the input.
  // For a uniform scale of 2, inv[0] is 4 and det is 8, so the first element ends as 4 / 8 = 0.5.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact zero or a non-finite determinant counts as failure; out is then the identity, so
  // callers that ignore the result still get a usable matrix.
  if (det == 0.0f || !std::isfinite(det)) {
    SetIdentityMatrix(out);
    return false;
  }
  float k = 1.0f / det;
  // Nothing is written to out until all of the input has been read, so a matrix may be inverted in
  // place.
  for (int i = 0; i < 16; i++) (&out->m[0][0])[i] = inv[i] * k;
  return true;
}
