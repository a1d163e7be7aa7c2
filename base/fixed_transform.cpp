// 16.16 transforms: a matrix and a position.
#include "base/fixed_math.h"
#include "base/fixed_math_local.h"
#include "base/sim_math.h"
#include "gfx/camera.h"

void InitTransform(FixedTransform* out, const FixedMatrix* matrix, const FixedVec* position) {
  out->matrix = *matrix;
  out->position = *position;
}

void ComposeTransforms(const FixedTransform* a, const FixedTransform* b, FixedTransform* out) {
  // Both products read a's matrix and the sum reads a's position, so the result stays in a local
  // until the end; out may then be a or b.
  FixedTransform r;
  MulMatrix(&a->matrix, &b->matrix, &r.matrix);
  MulMatrixVec(&a->matrix, &b->position, &r.position);
  // The offset of b is turned by a before a's own is added. With a turning 16384 about Z at
  // (65536, 0, 0), a b position of (65536, 0, 0) becomes (65536, 65536, 0).
  AddVec(&r.position, &a->position, &r.position);
  *out = r;
}

void ApplyTransform(const FixedTransform* t, const FixedVec* point, FixedVec* out) {
  FixedVec r;
  MulMatrixVec(&t->matrix, point, &r);
  AddVec(&r, &t->position, out);
}

void ApplyInverseTransform(const FixedTransform* t, const FixedVec* point, FixedVec* out) {
  FixedVec d;
  SubVec(point, &t->position, &d);
  const Fixed* m = t->matrix.m;
  // Reading m in steps of three walks its columns, which multiplies by the transpose without
  // building it. This undoes rotation only, not scale: with 2.0 on the diagonal, a point sent
  // through ApplyTransform and back comes out four times as large.
  Fixed x = SumOfProducts(m[0], d.x, m[3], d.y, m[6], d.z);
  Fixed y = SumOfProducts(m[1], d.x, m[4], d.y, m[7], d.z);
  Fixed z = SumOfProducts(m[2], d.x, m[5], d.y, m[8], d.z);
  SetVec(out, x, y, z);
}

void ApplyTransformXZ(const FixedTransform* t, Fixed x, Fixed z, FixedVec* out) {
  const Fixed* m = t->matrix.m;
  const FixedVec& p = t->position;
  // With y equal to 0 the middle column drops out. Both products are still summed before the
  // single shift, so the result matches ApplyTransform bit for bit.
  Fixed rx = WrapAdd(p.x, ShiftSum(Product64(x, m[0]) + Product64(z, m[2])));
  Fixed ry = WrapAdd(p.y, ShiftSum(Product64(x, m[3]) + Product64(z, m[5])));
  Fixed rz = WrapAdd(p.z, ShiftSum(Product64(x, m[6]) + Product64(z, m[8])));
  SetVec(out, rx, ry, rz);
}

void MakeViewTransform(FixedTransform* out, float heading, const FixedVec* worldPoint) {
  float c = SimCos(heading);
  float s = SimSin(heading);
  const Fixed* v = CameraAxes.m;
  FixedTransform r;
  for (int i = 0; i < 3; ++i) {
    float v0 = static_cast<float>(v[3 * i]);
    float v1 = static_cast<float>(v[3 * i + 1]);
    r.matrix.m[3 * i] = SimRound(v0 * c + v1 * s);
    r.matrix.m[3 * i + 1] = SimRound(v1 * c - v0 * s);
    // Turning about Z leaves the third column alone, so it is copied without a trip through float.
    r.matrix.m[3 * i + 2] = v[3 * i + 2];
  }
  FixedVec relative;
  // The camera position is subtracted in fixed point before the rotation, so precision does not
  // depend on how far both lie from the origin.
  SubVec(worldPoint, &CurrentView->position, &relative);
  MulMatrixVec(&CameraAxes, &relative, &r.position);
  *out = r;
}

void ReadTransform(FixedTransform* out, BinaryFile* file) {
  ReadMatrix(&out->matrix, file);
  ReadVec(&out->position, file);
}
