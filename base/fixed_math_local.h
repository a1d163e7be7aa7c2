// Helpers shared by the fixed-point maths files (not for other folders).
//
// 32-bit sums wrap around and 64-bit sums of products wrap around too; both
// are done in unsigned arithmetic, where wrap-around is defined, and turned
// back into signed values (modular since C++20). The shift of a negative
// value is arithmetic, so it rounds toward minus infinity.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

inline Fixed WrapAdd(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline Fixed WrapSub(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The raw 64-bit product, as an unsigned value for wrapping sums.
inline uint64_t Product64(Fixed a, Fixed b) {
  return static_cast<uint64_t>(static_cast<int64_t>(a) * b);
}

// A 64-bit sum of products shifted right by 16 once, kept to 32 bits.
inline Fixed ShiftSum(uint64_t sum) {
  return static_cast<Fixed>(static_cast<int64_t>(sum) >> 16);
}

// (a0 b0 + a1 b1 + a2 b2) >> 16.
inline Fixed SumOfProducts(Fixed a0, Fixed b0, Fixed a1, Fixed b1, Fixed a2, Fixed b2) {
  return ShiftSum(Product64(a0, b0) + Product64(a1, b1) + Product64(a2, b2));
}

// Element (row, column) of a matrix.
inline Fixed MatrixAt(const FixedMatrix& m, int row, int column) { return m.m[3 * row + column]; }
