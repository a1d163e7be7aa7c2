// 16.16 matrices: building, products and the rotations of the tables.
#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "base/fixed_math_local.h"

namespace {

// All nine values arrive by copy and the matrix is assigned last, so a caller may pass elements of
// out itself.
void SetRows(FixedMatrix* out, Fixed m0, Fixed m1, Fixed m2, Fixed m3, Fixed m4, Fixed m5, Fixed m6,
             Fixed m7, Fixed m8) {
  *out = FixedMatrix{{m0, m1, m2, m3, m4, m5, m6, m7, m8}};
}

// The mask also brings negative angles into the table: -1 becomes 65535, the last entry, and
// -16384 becomes 49152.
int TableIndex(int angle) { return angle & 0xFFFF; }

}  // namespace

void MatrixFromColumns(FixedMatrix* out, const FixedVec* c0, const FixedVec* c1, const FixedVec* c2) {
  SetRows(out, c0->x, c1->x, c2->x, c0->y, c1->y, c2->y, c0->z, c1->z, c2->z);
}

void ScaledIdentity(FixedMatrix* out, Fixed value) {
  SetRows(out, value, 0, 0, 0, value, 0, 0, 0, value);
}

void MulMatrix(const FixedMatrix* a, const FixedMatrix* b, FixedMatrix* out) {
  // The product is gathered in a local because out may be a or b; storing elements directly would
  // overwrite rows or columns that later elements still read.
  FixedMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[3 * i + j] = SumOfProducts(MatrixAt(*a, i, 0), MatrixAt(*b, 0, j), MatrixAt(*a, i, 1), MatrixAt(*b, 1, j),
                                     MatrixAt(*a, i, 2), MatrixAt(*b, 2, j));
  *out = r;
}

void MulMatrixVec(const FixedMatrix* matrix, const FixedVec* v, FixedVec* out) {
  const Fixed* m = matrix->m;
  Fixed x = SumOfProducts(m[0], v->x, m[1], v->y, m[2], v->z);
  Fixed y = SumOfProducts(m[3], v->x, m[4], v->y, m[5], v->z);
  Fixed z = SumOfProducts(m[6], v->x, m[7], v->y, m[8], v->z);
  SetVec(out, x, y, z);
}

void RotationX(FixedMatrix* out, int angle) {
  Fixed c = CosTable[TableIndex(angle)], s = SinTable[TableIndex(angle)];
  SetRows(out, 65536, 0, 0, 0, c, -s, 0, s, c);
}

void RotationY(FixedMatrix* out, int angle) {
  Fixed c = CosTable[TableIndex(angle)], s = SinTable[TableIndex(angle)];
  SetRows(out, c, 0, s, 0, 65536, 0, -s, 0, c);
}

void RotationZ(FixedMatrix* out, int angle) {
  Fixed c = CosTable[TableIndex(angle)], s = SinTable[TableIndex(angle)];
  SetRows(out, c, -s, 0, s, c, 0, 0, 0, 65536);
}

void RotationXY(FixedMatrix* out, int a, int b) {
  Fixed ca = CosTable[TableIndex(a)], sa = SinTable[TableIndex(a)];
  Fixed cb = CosTable[TableIndex(b)], sb = SinTable[TableIndex(b)];
  // The minus signs stand outside fixmul on purpose of the exact bits: fixmul rounds down, so
  // -fixmul(3, 1) is 0 while fixmul(-3, 1) is -1. Moving a sign inside would change inexact
  // products by one unit.
  SetRows(out, cb, 0, sb,                                    //
          fixmul(sa, sb), ca, -fixmul(cb, sa),               //
          -fixmul(sb, ca), sa, fixmul(cb, ca));
}

void RotationZX(FixedMatrix* out, int a, int b) {
  FixedMatrix z, x;
  // The right-hand factor acts first on a column vector, so a point is turned about X by b and
  // then about Z by a; swapping the factors gives a different orientation.
  RotationZ(&z, a);
  RotationX(&x, b);
  MulMatrix(&z, &x, out);
}

void RotationZXY(FixedMatrix* out, int a, int b, int c) {
  FixedMatrix z, xy;
  RotationZ(&z, a);
  RotationXY(&xy, b, c);
  MulMatrix(&z, &xy, out);
}

void ReadMatrix(FixedMatrix* out, BinaryFile* file) {
  for (Fixed& element : out->m) element = ReadInt(file);
}
