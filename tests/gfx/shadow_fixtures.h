// A mesh for shadow tests: a box of given bounds placed by a translation,
// recording the shadow-shape draws it is asked for; and a texture drawn
// over a square of the target, for reading shadow textures back.
#pragma once
#include <vector>

#include "gfx/camera.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/transforms.h"
#include "gfx/engine/vertex_shader.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"

struct ShadowShapeCall {
  Matrix4 matrix;
  int group;
  D3DVIEWPORT8 viewport;  // the cell being drawn
};

class BoxMesh : public Mesh {
 public:
  BoxMesh(float x0, float y0, float z0, float x1, float y1, float z1, float px, float py, float pz) : Mesh("box") {
    boxMin[0] = x0;
    boxMin[1] = y0;
    boxMin[2] = z0;
    boxMax[0] = x1;
    boxMax[1] = y1;
    boxMax[2] = z1;
    SetIdentityMatrix(&lastWorld);
    lastWorld.m[3][0] = px;
    lastWorld.m[3][1] = py;
    lastWorld.m[3][2] = pz;
  }
  void RenderShadowShape(const Matrix4* matrix, int group) override {
    calls.push_back({*matrix, group, CurrentViewport});
  }
  std::vector<ShadowShapeCall> calls;
};

// p x m with the division by w.
inline void ProjectPoint(float out[3], const float p[3], const Matrix4& m) {
  float r[4];
  for (int j = 0; j < 4; j++) r[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
  for (int j = 0; j < 3; j++) out[j] = r[j] / r[3];
}

// Draws the texture over the pixel square (0, 0) .. (side, side) of the
// current target through the 2D batch with the default material; fog is
// turned off for the draw and put back as it was.
inline void DrawTextureSquare(Texture* texture, float side) {
  const unsigned char fog = FogEnabled;
  BeginScene();
  EnableFog(0);
  BeginBatch2D(DefaultMaterial);
  BindTexture(0, texture);
  const int a = AddVertex2D(0.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu);
  const int b = AddVertex2D(side, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu);
  const int c = AddVertex2D(side, side, 1.0f, 1.0f, 0xFFFFFFFFu);
  const int d = AddVertex2D(0.0f, side, 0.0f, 1.0f, 0xFFFFFFFFu);
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
  FlushBatch2D();
  EnableFog(fog);
}
