// The last argument and result of a pure float function, for values that
// a step recomputes many times from an argument that rarely changes: the
// function runs again only when the argument's bits differ, so the result
// is always bit for bit what the call would give.
#pragma once
#include <cstdint>
#include <cstring>

struct FloatMemo {
  uint32_t argumentBits = 0;
  float result = 0.0f;
  int32_t made = 0;  // 0 until the first call
};

// f(x), from the memo when x has the bits of its last argument.
template <typename Function>
inline float Remembered(FloatMemo* memo, float x, Function f) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  if (!memo->made || bits != memo->argumentBits) {
    memo->result = f(x);
    memo->argumentBits = bits;
    memo->made = 1;
  }
  return memo->result;
}
