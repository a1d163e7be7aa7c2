// What the effects need from the engine's transforms, vertex shaders and
// meshes before those are merged: the matrix type and helpers, the view
// matrix, the fixed shadow shader and the drawing of a mesh's shadow shape.
#pragma once
#include "platform/d3d_types.h"

// Row-major 4 x 4 float matrix used with row vectors (p x M; the fourth
// row is the translation), the layout of D3DMATRIX.
using Matrix4 = D3DMATRIX;

// out = a x b (out may be a or b).
void MatrixMultiply(const Matrix4* a, Matrix4* out, const Matrix4* b);
void SetIdentityMatrix(Matrix4* m);
// Multiplies every row's x, y and z by x, y and z (m x scale).
void ScaleMatrix(Matrix4* m, float x, float y, float z);
// Adds x, y and z times each row's fourth element to that row (m x translation).
void TranslateMatrix(Matrix4* m, float x, float y, float z);
// The general inverse; a singular matrix gives the identity.
void InvertMatrix(Matrix4* out, const Matrix4* in);
// out = point x m with the translation row, no division.
void TransformPoint(float out[3], const float point[3], const Matrix4* m);

// Sets the view transform (null: identity).
void SetViewMatrix(const Matrix4* matrix);
// Sets the current camera's view matrix again (identity without a camera).
void SetCameraViewMatrix();

// Builds on first use and makes current the vertex shader of the type.
void SelectVertexShader(int type, int preLit, int doubleModulate);

// An engine mesh as the shadows see it: its bounds and the world matrix of
// its last draw, and the drawing of one group flattened by a matrix.
class Mesh {
 public:
  virtual ~Mesh() = default;
  // Draws one group of every part with culling off for shadow textures.
  virtual void RenderShadowShape(const Matrix4* matrix, int group);

  float boundsMin[3] = {0.0f, 0.0f, 0.0f};  // metres, model space
  float boundsMax[3] = {0.0f, 0.0f, 0.0f};
  Matrix4 lastWorld = {};                    // world matrix of the last draw
};

// The world object's drawing at a level of detail chosen from the depth
// key, with the caster count passed on (MeshWorldObject::DrawLod).
class MeshWorldObject;
void DrawWorldObjectLod(MeshWorldObject* object, int key, int transparentPass, int shadowCount, int flags);
