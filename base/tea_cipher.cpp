/*
 * Each cycle adds a keyed mix of one half to the other, and deciphering subtracts the same mixes
 * in reverse order.
 */
#include "base/tea_cipher.h"

namespace {

constexpr uint32_t TEA_DELTA = 0x9E3779B9u;
constexpr int TEA_CYCLES = 32;

}  // namespace

void TeaEncipher(const uint32_t source[2], uint32_t destination[2], const uint32_t key[4]) {
  uint32_t y = source[0], z = source[1], sum = 0;
  for (int n = 0; n < TEA_CYCLES; ++n) {
    sum += TEA_DELTA;
    y += ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
    z += ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
  }
  destination[0] = y;
  destination[1] = z;
}

void TeaDecipher(const uint32_t source[2], uint32_t destination[2], const uint32_t key[4]) {
  // Starts from the sum enciphering ended with: 32 deltas mod 2^32, which is 0xC6EF3720.
  uint32_t y = source[0], z = source[1], sum = TEA_DELTA * TEA_CYCLES;
  for (int n = 0; n < TEA_CYCLES; ++n) {
    // Undone first, since enciphering changed z last, using this same y.
    z -= ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
    y -= ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
    sum -= TEA_DELTA;
  }
  destination[0] = y;
  destination[1] = z;
}
