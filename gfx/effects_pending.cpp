#include "gfx/effects_pending.h"

#include <cmath>

#include "app/fixed_math.h"
#include "gfx/camera.h"
#include "gfx/engine/engine_device.h"

void MatrixMultiply(const Matrix4* a, Matrix4* out, const Matrix4* b) {
  Matrix4 r{};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      float s = 0.0f;
      for (int k = 0; k < 4; k++) s += a->m[i][k] * b->m[k][j];
      r.m[i][j] = s;
    }
  *out = r;
}

void SetIdentityMatrix(Matrix4* m) {
  *m = Matrix4{};
  for (int i = 0; i < 4; i++) m->m[i][i] = 1.0f;
}

void ScaleMatrix(Matrix4* m, float x, float y, float z) {
  for (int i = 0; i < 4; i++) {
    m->m[i][0] *= x;
    m->m[i][1] *= y;
    m->m[i][2] *= z;
  }
}

void TranslateMatrix(Matrix4* m, float x, float y, float z) {
  for (int i = 0; i < 4; i++) {
    m->m[i][0] += x * m->m[i][3];
    m->m[i][1] += y * m->m[i][3];
    m->m[i][2] += z * m->m[i][3];
  }
}

void InvertMatrix(Matrix4* out, const Matrix4* in) {
  double a[4][8];
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 8; j++) a[i][j] = j < 4 ? in->m[i][j] : (j - 4 == i ? 1.0 : 0.0);
  for (int c = 0; c < 4; c++) {
    int p = c;
    for (int r = c + 1; r < 4; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-12) {
      SetIdentityMatrix(out);
      return;
    }
    for (int j = 0; j < 8; j++) std::swap(a[c][j], a[p][j]);
    double d = a[c][c];
    for (int j = 0; j < 8; j++) a[c][j] /= d;
    for (int r = 0; r < 4; r++)
      if (r != c) {
        double f = a[r][c];
        for (int j = 0; j < 8; j++) a[r][j] -= f * a[c][j];
      }
  }
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) out->m[i][j] = static_cast<float>(a[i][j + 4]);
}

void TransformPoint(float out[3], const float p[3], const Matrix4* m) {
  float r[3];
  for (int j = 0; j < 3; j++) r[j] = p[0] * m->m[0][j] + p[1] * m->m[1][j] + p[2] * m->m[2][j] + m->m[3][j];
  for (int j = 0; j < 3; j++) out[j] = r[j];
}

void SetViewMatrix(const Matrix4* matrix) {
  Matrix4 id;
  SetIdentityMatrix(&id);
  if (EngineDevice) EngineDevice->SetTransform(D3DTS_VIEW, matrix ? matrix : &id);
}

void SetCameraViewMatrix() {
  if (!CurrentView) {
    SetViewMatrix(nullptr);
    return;
  }
  // The rotation of CameraAxes transposed, after the translation by -position.
  Matrix4 v;
  SetIdentityMatrix(&v);
  float p[3] = {CurrentView->position.x / 65536.0f, CurrentView->position.y / 65536.0f,
                CurrentView->position.z / 65536.0f};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) v.m[c][r] = CameraAxes.m[r * 3 + c] / 65536.0f;
  for (int c = 0; c < 3; c++) v.m[3][c] = -(p[0] * v.m[0][c] + p[1] * v.m[1][c] + p[2] * v.m[2][c]);
  SetViewMatrix(&v);
}

void SelectVertexShader(int, int, int) {}

void Mesh::RenderShadowShape(const Matrix4*, int) {}

void DrawWorldObjectLod(MeshWorldObject*, int, int, int, int) {}
