/*
 * Checks a block cipher that works on two 32-bit words under a key of four, first against fixed
 * output words and then by round trips. Enciphering and deciphering must undo each other both
 * between separate arrays and in place, and a key differing in one word must not restore the
 * block.
 */
#include "base/tea_cipher.h"

#include <gtest/gtest.h>

TEST(TeaCipher, ZeroKeyAndBlockGiveThePublishedVector) {
  const uint32_t key[4] = {0, 0, 0, 0};
  const uint32_t plain[2] = {0, 0};
  uint32_t cipher[2];
  TeaEncipher(plain, cipher, key);
  EXPECT_EQ(cipher[0], 0x41EA3A0Au);
  EXPECT_EQ(cipher[1], 0x94BAA940u);
  uint32_t back[2];
  TeaDecipher(cipher, back, key);
  EXPECT_EQ(back[0], 0u);
  EXPECT_EQ(back[1], 0u);
}

TEST(TeaCipher, DecipherUndoesEncipherInPlaceAndIntoAnotherBlock) {
  struct Case {
    uint32_t block[2];
    uint32_t key[4];
  } cases[] = {
      {{0x00000001u, 0x00000000u}, {0x00000000u, 0x00000000u, 0x00000000u, 0x00000001u}},
      {{0x12345678u, 0x9ABCDEF0u}, {0xDEADBEEFu, 0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u}},
      {{0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    uint32_t cipher[2];
    TeaEncipher(c.block, cipher, c.key);
    EXPECT_FALSE(cipher[0] == c.block[0] && cipher[1] == c.block[1]);
    uint32_t back[2];
    TeaDecipher(cipher, back, c.key);
    EXPECT_EQ(back[0], c.block[0]);
    EXPECT_EQ(back[1], c.block[1]);

    // Source and destination are the same array here, so both words must be read before either is
    // overwritten; the separate-array result serves as the expected value.
    uint32_t inPlace[2] = {c.block[0], c.block[1]};
    TeaEncipher(inPlace, inPlace, c.key);
    EXPECT_EQ(inPlace[0], cipher[0]);
    EXPECT_EQ(inPlace[1], cipher[1]);
    TeaDecipher(inPlace, inPlace, c.key);
    EXPECT_EQ(inPlace[0], c.block[0]);
    EXPECT_EQ(inPlace[1], c.block[1]);
  }
}

TEST(TeaCipher, AnotherKeyDoesNotDecipher) {
  const uint32_t key[4] = {1, 2, 3, 4};
  // Differs from key only in the lowest bit of the last word.
  const uint32_t other[4] = {1, 2, 3, 5};
  const uint32_t plain[2] = {1000, 0};
  uint32_t cipher[2], back[2];
  TeaEncipher(plain, cipher, key);
  TeaDecipher(cipher, back, other);
  // One word may match by chance; the test fails only if both come back.
  EXPECT_FALSE(back[0] == plain[0] && back[1] == plain[1]);
}
