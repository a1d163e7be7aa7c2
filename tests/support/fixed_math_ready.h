// Builds the trigonometry tables and the shared constants once per test
// program, as start-up does before anything reads them.
#pragma once
#include "base/fixed_math.h"

inline void PrepareFixedMath() {
  static const bool ready = [] {
    BuildTrigTables();
    InitMathConstants();
    return true;
  }();
  (void)ready;
}

// Vectors and matrices compare field by field in test messages.
inline bool operator==(const FixedVec& a, const FixedVec& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool operator==(const FixedMatrix& a, const FixedMatrix& b) {
  for (int i = 0; i < 9; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const FixedVec& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const FixedMatrix& m) {
  os << "[";
  for (int i = 0; i < 9; ++i) os << m.m[i] << (i == 8 ? "]" : (i % 3 == 2 ? "; " : ", "));
  return os;
}
