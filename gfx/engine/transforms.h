// The engine's three transforms (world, view, projection) and the small
// 4 x 4 matrix helpers that the engine and the camera use.
//
// Matrix4 is the device's matrix: 16 floats row by row, used with row
// vectors (a point p becomes p x M; the fourth row is the translation).
// Element "ij" is row i, column j, counted from 1 (m[i-1][j-1]).
//
// Main thread only.
#pragma once
#include "platform/d3d_types.h"

using Matrix4 = D3DMATRIX;

// --- Engine transform state
extern Matrix4 WorldMatrix;         // the current world transform
extern Matrix4 WorldInverse;        // its inverse
extern Matrix4 LastInvertedMatrix;  // the last world matrix that was inverted
extern Matrix4 LastInverse;         // and its inverse, reused while the world repeats it
extern Matrix4 ViewMatrix;
extern Matrix4 ProjectionMatrix;
extern Matrix4 CombinedMatrix;      // world x view x projection, transposed (c0..c3)
extern float ViewPlaneWidth;        // the width given to the last SetProjection
extern int WorldInversions;         // inversions done by SetWorldMatrix (for tests)

// Sets the world transform (none: identity) and keeps its inverse. The
// inverse is reused while the rotation and translation (elements 11..13,
// 21..23, 31..33, 41..43) equal those of the last inverted matrix.
void SetWorldMatrix(const Matrix4* matrix);
// Copies the view matrix (none: identity) and sets it on the device.
void SetViewMatrix(const Matrix4* matrix);
// A perspective projection whose horizontal view-plane width at unit
// distance is w (w = 2 tan(horizontal field of view / 2)): 11 = 2 / w,
// 22 = 2 / w x viewport width / height, 33 = far / (far - near), 34 = 1,
// 43 = -near x far / (far - near). A zero w, a viewport of zero width or
// height, or far equal to near keeps the previous projection.
void SetProjection(float w, float nearPlane, float farPlane);
// World and world inverse back to identity, and the world set on the device.
void ResetWorldView();

// --- Matrix helpers (out may not alias an input unless said)
// out = point x matrix, the fourth row added, no division.
void TransformPoint(float out[3], const float point[3], const Matrix4* matrix);
// Unit vector; a zero vector stays zero. out may be vector.
void Normalize3(float out[3], const float vector[3]);
// out = a x b; out may be a or b.
void MatrixMultiply(const Matrix4* a, Matrix4* out, const Matrix4* b);
void SetIdentityMatrix(Matrix4* m);
// Diagonal (x, y, z, 1).
void SetScaleMatrix(Matrix4* m, float x, float y, float z);
// m x scale: every row's first three elements times x, y and z.
void ScaleMatrix(Matrix4* m, float x, float y, float z);
// m x translation: each row gains x, y and z times its fourth element.
void TranslateMatrix(Matrix4* m, float x, float y, float z);
// In place.
void TransposeMatrix(Matrix4* m);
// The inverse by cofactors; a singular matrix (determinant 0 or not
// finite) gives the identity. Returns false in that case. out may be in.
bool InvertMatrix(Matrix4* out, const Matrix4* in);
inline bool InvertMatrix(Matrix4* m) { return InvertMatrix(m, m); }
