// Operations on 16.16 vectors.
#include <cstdint>

#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "base/fixed_math_local.h"
#include "base/sim_math.h"

FixedVec* SetVec(FixedVec* v, Fixed x, Fixed y, Fixed z) {
  v->x = x;
  v->y = y;
  v->z = z;
  return v;
}

void AddVec(const FixedVec* a, const FixedVec* b, FixedVec* out) {
  SetVec(out, WrapAdd(a->x, b->x), WrapAdd(a->y, b->y), WrapAdd(a->z, b->z));
}

void SubVec(const FixedVec* a, const FixedVec* b, FixedVec* out) {
  SetVec(out, WrapSub(a->x, b->x), WrapSub(a->y, b->y), WrapSub(a->z, b->z));
}

void ScaleVec(const FixedVec* v, Fixed scale, FixedVec* out) {
  SetVec(out, fixmul(v->x, scale), fixmul(v->y, scale), fixmul(v->z, scale));
}

Fixed DotProduct(const FixedVec* a, const FixedVec* b) {
  return SumOfProducts(a->x, b->x, a->y, b->y, a->z, b->z);
}

void CrossProduct(const FixedVec* a, const FixedVec* b, FixedVec* out) {
  // The shift follows the subtraction so that the fraction bits of both products count; shifting
  // each product first could change the result by one unit.
  Fixed x = ShiftSum(Product64(a->y, b->z) - Product64(a->z, b->y));
  Fixed y = ShiftSum(Product64(a->z, b->x) - Product64(a->x, b->z));
  Fixed z = ShiftSum(Product64(a->x, b->y) - Product64(a->y, b->x));
  SetVec(out, x, y, z);
}

// The components are formed exactly in 64-bit integers (the difference of
// two products of 32-bit values always fits) and then taken to double.
void UnitCrossProduct(const FixedVec* a, const FixedVec* b, FixedVec* out) {
  auto component = [](Fixed p, Fixed q, Fixed r, Fixed s) {
    return static_cast<double>(static_cast<int64_t>(p) * q - static_cast<int64_t>(r) * s);
  };
  double x = component(a->y, b->z, a->z, b->y);
  double y = component(a->z, b->x, a->x, b->z);
  double z = component(a->x, b->y, a->y, b->x);
  double squares = x * x + y * y + z * z;
  // The components are whole numbers, so the sum is either 0 or at least 1, and the threshold
  // separates exactly zero cross products from the rest.
  if (squares > 0.0001) {
    // Scaling from the unshifted components keeps short inputs usable: (3, 0, 0) and (0, 5, 0)
    // give z = 15 and a result of (0, 0, 65536), where CrossProduct would shift 15 down to 0.
    double k = 65536.0 / SimSqrt(squares);
    SetVec(out, SimRound(x * k), SimRound(y * k), SimRound(z * k));
  } else {
    SetVec(out, 0, 0, 0);
  }
}

Fixed Length3D(Fixed x, Fixed y, Fixed z) {
  // The squares can exceed 32 bits by far, so they are summed in double. The later step through
  // float keeps 24 significant bits: above 16777216 (256 m) the length moves in steps of 2 units
  // or more.
  double dx = x, dy = y, dz = z;
  return SimRound(static_cast<float>(SimSqrt(dx * dx + dy * dy + dz * dz)));
}

Fixed Length2D(Fixed x, Fixed y) {
  double dx = x, dy = y;
  return SimRound(static_cast<float>(SimSqrt(dx * dx + dy * dy)));
}

bool SetVecLength(FixedVec* v, Fixed length) {
  Fixed current = Length3D(v->x, v->y, v->z);
  // Any non-zero vector has a raw length of at least 1, so only the zero vector is refused here,
  // before it could cause a division by zero.
  if (current == 0) return false;
  // Division truncates toward zero; the quotient is kept to 32 bits.
  int64_t scale = length;
  // The 64-bit scale widens each product before the division. For (3, 4, 0) and a length of 131072
  // the current length is 5, which gives (78643, 104857, 0).
  SetVec(v, static_cast<Fixed>(v->x * scale / current), static_cast<Fixed>(v->y * scale / current),
         static_cast<Fixed>(v->z * scale / current));
  return true;
}

bool NormaliseVec(FixedVec* v) { return SetVecLength(v, 65536); }

void NormalisedCopy(const FixedVec* source, FixedVec* out) {
  // NormaliseVec works in place, so a copy keeps the source unchanged unless out is the same
  // record.
  FixedVec copy = *source;
  if (!NormaliseVec(&copy)) SetVec(&copy, 0, 0, 0);
  *out = copy;
}

float VecDistance(const FixedVec* a, const FixedVec* b) {
  // The differences are taken in 64 bits, so points far apart on either
  // side of the origin do not wrap around.
  const float unit = 1.0f / 65536.0f;
  // Subtracting before the conversion to float also keeps nearby points apart when both have large
  // coordinates, whose low bits a float would drop.
  float dx = static_cast<float>(static_cast<int64_t>(a->x) - b->x) * unit;
  float dy = static_cast<float>(static_cast<int64_t>(a->y) - b->y) * unit;
  float dz = static_cast<float>(static_cast<int64_t>(a->z) - b->z) * unit;
  return SimSqrt(dx * dx + dy * dy + dz * dz);
}

void KeepMaxSquaredLength(float* maximum, const FixedVec* v) {
  const float unit = 1.0f / 65536.0f;
  float x = static_cast<float>(v->x) * unit;
  float y = static_cast<float>(v->y) * unit;
  float z = static_cast<float>(v->z) * unit;
  float squared = x * x + y * y + z * z;
  // The caller must set *maximum before the first call; 0 suits, as squares are not negative. A
  // vector of (3.0, 4.0, 0) raises 16 to 25 and leaves 30 alone.
  if (squared > *maximum) *maximum = squared;
}

void ReadVec(FixedVec* v, BinaryFile* file) {
  // Separate statements fix the order of the reads; as arguments of one SetVec call their order
  // would be unspecified.
  v->x = ReadInt(file);
  v->y = ReadInt(file);
  v->z = ReadInt(file);
}
