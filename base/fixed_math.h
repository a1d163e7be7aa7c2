// Fixed-point maths: the numbers, vectors, matrices and transforms in which
// positions, directions and orientations of the world, the cars and the
// objects are held, so that every machine of a multiplayer race computes the
// same values and a large track keeps the same precision everywhere.
//
// A fixed-point number is a signed 32-bit value with 16 integer and 16
// fraction bits ("16.16"): 65536 is 1.0. Lengths are metres, so one position
// unit is 1/65536 m.
//
// fixmul(a, b) is the full 64-bit product shifted right by 16 (arithmetic,
// so it rounds toward minus infinity) and kept to 32 bits. Sums of products
// (dot products, matrix rows, cross-product components) add the 64-bit
// products first and shift once. Sums and differences wrap around at 32 bits.
//
// Angles are unsigned 16-bit values: a full turn is 65536 units, a right
// angle 16384. Every angle argument is taken as an int of which only the low
// 16 bits count, so 65536 + 100 is the same angle as 100. Float code uses
// radians.
//
// Wherever a result is "rounded to the nearest integer", halfway cases go to
// the even neighbour (the floating-point unit's default mode).
//
// An out argument may be the same record as an input: every operation
// reads all of its inputs before it writes.
#pragma once
#include <cstdint>

#include "base/cubic_segment.h"

struct BinaryFile;

// A 16.16 fixed-point number (65536 = 1.0).
using Fixed = int32_t;

// A point or direction; metres in 16.16 for positions.
struct FixedVec {
  Fixed x;
  Fixed y;
  Fixed z;
};

// A 3 x 3 matrix of 16.16 values, row by row: m[0] m[1] m[2] is the first
// row, so element (row i, column j) is m[3 * i + j]. It multiplies column
// vectors; its columns are the images of the unit axes.
struct FixedMatrix {
  Fixed m[9];
};

// Maps a point p to matrix x p + position.
struct FixedTransform {
  FixedMatrix matrix;
  FixedVec position;  // 16.16 metres
};

// The float counterparts used by the physics and the camera: nine floats
// row by row, and three floats.
struct FloatVec;
struct FloatMatrix {
  float m[9];

  // Helpers of the human skeletons and the world's placement code, in
  // single precision (vehicle/skeleton_float_matrix.cpp).
  // out = this x other (row of this times column of other); out may be
  // either input.
  void Multiply(const FloatMatrix* other, FloatMatrix* out) const;
  // Rows (cos a, -sin a, 0), (sin a, cos a, 0), (0, 0, 1); a in radians.
  void SetRotationZ(float a);
  // RotationX(a) x RotationY(b): rows (cos b, 0, sin b),
  // (sin a sin b, cos a, -sin a cos b), (-cos a sin b, sin a, cos a cos b).
  void SetRotationXY(float a, float b);
  // out = this x v (rows times the column vector); out may be v.
  void Transform(const FloatVec* v, FloatVec* out) const;
  // this = the inverse of other, by cofactors over the determinant; other
  // may be this. Returns 0 and leaves this unchanged when the determinant
  // is 0 or not finite, else 1.
  int SetInverse(const FloatMatrix* other);
};

struct FloatVec {
  float x;
  float y;
  float z;
};

// ---------------------------------------------------------------------------
// Fixed-point product

// (a x b) >> 16 with a 64-bit product, rounding toward minus infinity:
// fixmul(-1, 1) is -1, fixmul(65536, 65536) is 65536.
inline Fixed fixmul(Fixed a, Fixed b) {
  return static_cast<Fixed>((static_cast<int64_t>(a) * b) >> 16);
}

// ---------------------------------------------------------------------------
// Tables and shared constants, filled once at start-up and read-only after

constexpr int ANGLE_STEPS = 65536;  // table entries, one per angle unit

// 16.16 sine, cosine and tangent of each angle. The tangent entries 16384 and
// 49152, which do not fit in 32 bits, hold -2147483648.
extern Fixed SinTable[ANGLE_STEPS];
extern Fixed CosTable[ANGLE_STEPS];
extern Fixed TanTable[ANGLE_STEPS];

extern FixedVec ZeroVector;                // (0, 0, 0)
extern FixedVec UnitX;                     // (1.0, 0, 0)
extern FixedVec UnitY;                     // (0, 1.0, 0)
extern FixedVec UnitZ;                     // (0, 0, 1.0)
extern FixedMatrix IdentityMatrix;         // columns UnitX, UnitY, UnitZ
extern FixedTransform IdentityTransform;   // IdentityMatrix at ZeroVector

// Fills SinTable, CosTable and TanTable. Entry i is the function of the
// angle i x 6.283185 / 65536 radians (6.283185 being the single-precision
// constant just below 2 pi) times 65536, rounded to single precision and
// then to the nearest integer. The sine takes the angle at full precision,
// the cosine and tangent the angle rounded to single precision.
void BuildTrigTables();

// Sets ZeroVector, UnitX, UnitY, UnitZ, IdentityMatrix and IdentityTransform.
void InitMathConstants();

// ---------------------------------------------------------------------------
// Vectors

// Stores the three values; returns the vector.
FixedVec* SetVec(FixedVec* v, Fixed x, Fixed y, Fixed z);

// out = a + b, out = a - b, component by component with 32-bit wrap-around.
void AddVec(const FixedVec* a, const FixedVec* b, FixedVec* out);
void SubVec(const FixedVec* a, const FixedVec* b, FixedVec* out);

// out = each component fixmul the 16.16 scale.
void ScaleVec(const FixedVec* v, Fixed scale, FixedVec* out);

// (ax bx + ay by + az bz) >> 16.
Fixed DotProduct(const FixedVec* a, const FixedVec* b);

// out = a x b, each component the difference of two 64-bit products shifted
// once: out.x = (ay bz - az by) >> 16 and so on.
void CrossProduct(const FixedVec* a, const FixedVec* b, FixedVec* out);

// The cross product computed in floating point from the raw values and
// scaled to length 1.0: each component x 65536 / its length, rounded to the
// nearest integer. When the sum of the squares of the components is 0.0001
// or less (parallel or zero inputs) out is the zero vector.
void UnitCrossProduct(const FixedVec* a, const FixedVec* b, FixedVec* out);

// The square root of the sum of squares, computed in floating point,
// rounded to single precision and then to the nearest integer. On 16.16
// values the result is a 16.16 length.
Fixed Length3D(Fixed x, Fixed y, Fixed z);
Fixed Length2D(Fixed x, Fixed y);

// Scales the vector to length 1.0: each component, widened to 64 bits and
// times 65536, divided by its Length3D (truncating toward zero). Returns
// false and leaves the vector unchanged when that length is 0. (3, 4, 0)
// in raw units becomes (39321, 52428, 0).
bool NormaliseVec(FixedVec* v);

// The same as NormaliseVec with the given 16.16 length in place of 1.0.
bool SetVecLength(FixedVec* v, Fixed length);

// out = the source scaled to length 1.0. A zero source gives the zero
// vector.
void NormalisedCopy(const FixedVec* source, FixedVec* out);

// The distance between two points in metres: the square root of the sum of
// the squared differences, each difference times 1/65536 in float.
float VecDistance(const FixedVec* a, const FixedVec* b);

// Raises *maximum (square metres) to the squared length of the vector in
// square metres when that is larger.
void KeepMaxSquaredLength(float* maximum, const FixedVec* v);

// x, y, z: three ReadInt of the file.
void ReadVec(FixedVec* v, BinaryFile* file);

// ---------------------------------------------------------------------------
// Matrices

// The three vectors become the columns: m[0] = c0.x, m[1] = c1.x,
// m[2] = c2.x, m[3] = c0.y and so on.
void MatrixFromColumns(FixedMatrix* out, const FixedVec* c0, const FixedVec* c1, const FixedVec* c2);

// The 16.16 value on the diagonal, 0 elsewhere.
void ScaledIdentity(FixedMatrix* out, Fixed value);

// out = a x b: element (i, j) = sum over k of a(i, k) b(k, j), shifted once.
void MulMatrix(const FixedMatrix* a, const FixedMatrix* b, FixedMatrix* out);

// out = matrix x v.
void MulMatrixVec(const FixedMatrix* matrix, const FixedVec* v, FixedVec* out);

// Rotations from the tables (cos = CosTable[angle], sin = SinTable[angle]),
// counter-clockwise about the axis when it points at the viewer:
//   RotationX rows (1, 0, 0), (0, cos, -sin), (0, sin, cos)
//   RotationY rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos)
//   RotationZ rows (cos, -sin, 0), (sin, cos, 0), (0, 0, 1)
// RotationZ(16384) maps UnitX to UnitY.
void RotationX(FixedMatrix* out, int angle);
void RotationY(FixedMatrix* out, int angle);
void RotationZ(FixedMatrix* out, int angle);

// RotationX(a) x RotationY(b), built directly without a matrix product.
void RotationXY(FixedMatrix* out, int a, int b);

// RotationZ(a) x RotationX(b), through MulMatrix.
void RotationZX(FixedMatrix* out, int a, int b);

// RotationZ(a) x RotationXY(b, c), through MulMatrix.
void RotationZXY(FixedMatrix* out, int a, int b, int c);

// Nine ReadInt of the file, row by row.
void ReadMatrix(FixedMatrix* out, BinaryFile* file);

// ---------------------------------------------------------------------------
// Transforms

// Copies the matrix and the position in.
void InitTransform(FixedTransform* out, const FixedMatrix* matrix, const FixedVec* position);

// The transform that maps a point first by b, then by a: out matrix =
// a matrix x b matrix, out position = a matrix x b position + a position.
void ComposeTransforms(const FixedTransform* a, const FixedTransform* b, FixedTransform* out);

// out = matrix x point + position.
void ApplyTransform(const FixedTransform* t, const FixedVec* point, FixedVec* out);

// out = transposed matrix x (point - position): the exact inverse of
// ApplyTransform for a rotation matrix, up to one unit of rounding.
void ApplyInverseTransform(const FixedTransform* t, const FixedVec* point, FixedVec* out);

// ApplyTransform of the point (x, 0, z): out i = position i +
// ((x m(i, 0) + z m(i, 2)) >> 16).
void ApplyTransformXZ(const FixedTransform* t, Fixed x, Fixed z, FixedVec* out);

// The transform from an object's own frame into the view of the current
// camera (gfx/camera.h), for an object standing at the world point and
// turned by the heading (radians) about the Z axis. With c, s the single
// precision cosine and sine of the heading and V = CameraAxes, the matrix is
// V x Rz, Rz rows (c, -s, 0), (s, c, 0), (0, 0, 1): the first two columns
// are computed in float from V's raw values and rounded to the nearest
// integer, the third is V's third column. The position is
// V x (world point - CurrentView position). A camera must be current.
void MakeViewTransform(FixedTransform* out, float heading, const FixedVec* worldPoint);

// ReadMatrix, then ReadVec.
void ReadTransform(FixedTransform* out, BinaryFile* file);

// ---------------------------------------------------------------------------
// Float matrices

// The rotation by the angle (radians) about the unit axis (x, y, z),
// counter-clockwise when the axis points at the viewer. With c = cos angle
// and s = sin angle the rows are
//   (x^2 + c (1 - x^2),  xy (1 - c) - s z,   xz (1 - c) + s y)
//   (xy (1 - c) + s z,   y^2 + c (1 - y^2),  yz (1 - c) - s x)
//   (xz (1 - c) - s y,   yz (1 - c) + s x,   z^2 + c (1 - z^2)).
void AxisAngleMatrix(FloatMatrix* out, float x, float y, float z, float angle);

// out = each element times 65536, rounded to single precision, then to the
// nearest integer. An element of 32768.0 or more (or below -32768.0) gives
// -2147483648.
void FloatToFixedMatrix(const FloatMatrix* m, FixedMatrix* out);

// out = each element of the fixed matrix times 1/65536.
void FixedToFloatMatrix(FloatMatrix* out, const FixedMatrix* fixed);
