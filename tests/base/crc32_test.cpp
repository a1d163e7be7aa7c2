#include "base/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// CRC-32/BZIP2 computed bit by bit, independently of the table: initial
// value all ones, no reflection, final complement.
uint32_t BitwiseBzip2(const std::string& message) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : message) {
    crc ^= static_cast<uint32_t>(c) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return ~crc;
}

class Crc32 : public ::testing::Test {
 protected:
  void SetUp() override { BuildCrcTable(); }
};

}  // namespace

TEST_F(Crc32, TableHasTheKnownEntries) {
  EXPECT_EQ(CrcTable[0], 0u);
  EXPECT_EQ(CrcTable[1], 0x04C11DB7u);
  EXPECT_EQ(CrcTable[255], 0xB1F740B4u);
}

TEST_F(Crc32, FirstFourBytesOnlyShiftInFromZero) {
  uint32_t crc = 0;
  for (char c : std::string("abc")) crc = AddCrcByte(crc, static_cast<uint8_t>(c));
  EXPECT_EQ(crc, 0x00616263u);
  EXPECT_EQ(AddCrcBytes(0, "abcd", 4), 0x61626364u);
  EXPECT_EQ(AddCrcBytes(0x1234u, "x", 0), 0x1234u) << "no bytes leave the register as it was";
}

TEST_F(Crc32, ShortAndIntFeedTheLowestByteFirst) {
  EXPECT_EQ(AddCrcShort(0, 0x0201), 0x0102u);
  EXPECT_EQ(AddCrcInt(0, 0x04030201u), 0x01020304u);
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB};
  uint32_t start = 0xDEADBEEFu;
  EXPECT_EQ(AddCrcShort(AddCrcInt(start, 0x12345678u), 0xABCD), AddCrcBytes(start, bytes, 6));
}

TEST_F(Crc32, StringWidensTheSignOfHighCharacters) {
  // 0x80 as a signed byte is -128, whose 32-bit form fills the upper 24
  // bits of the shifted register.
  EXPECT_EQ(AddCrcString(0, "\x80"), 0xFFFFFF80u);
  // Then table[0xFF] ^ (0xFFFFFF00 | 0x01).
  EXPECT_EQ(AddCrcString(0, "\xFF\x01"), 0xB1F740B4u ^ 0xFFFFFF01u);
  EXPECT_NE(AddCrcString(0x12345678u, "caf\xE9"), AddCrcBytes(0x12345678u, "caf\xE9", 4));
  // Plain ASCII is the same as the bytes, and the terminator is not added.
  EXPECT_EQ(AddCrcString(0x12345678u, "Droventa"), AddCrcBytes(0x12345678u, "Droventa", 8));
  EXPECT_EQ(AddCrcString(7, ""), 7u);
}

TEST_F(Crc32, SeededCrcOfMessageAndFourZerosIsTheBzip2Checksum) {
  const std::string zeros(4, '\0');
  EXPECT_EQ(ComputeSeededCrc((std::string("123456789") + zeros).data(), 13), 0xFC891918u);
  for (const std::string& message : {std::string(""), std::string("a"), std::string("racing line"),
                                    std::string("\x00\xFF\x80\x7F", 4), std::string(300, '\xA5')}) {
    std::string block = message + zeros;
    EXPECT_EQ(ComputeSeededCrc(block.data(), static_cast<int>(block.size())), BitwiseBzip2(message))
        << "message of " << message.size() << " bytes";
  }
}

TEST_F(Crc32, SeededCrcTakesTheSeedFromTheFirstFourBytes) {
  // A block of exactly four bytes gives its seed back: ~(~seed).
  const uint8_t seed[] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(ComputeSeededCrc(seed, 4), 0x12345678u);
  // Changing the seed changes the checksum of the same body.
  uint8_t a[8] = {0, 0, 0, 1, 'b', 'o', 'd', 'y'};
  uint8_t b[8] = {0, 0, 0, 2, 'b', 'o', 'd', 'y'};
  EXPECT_NE(ComputeSeededCrc(a, 8), ComputeSeededCrc(b, 8));
}

TEST_F(Crc32, SeededCrcOfAShortBlockReadsOnlyItsBytes) {
  // Each block is allocated at its exact size, so a read past it is caught
  // by the address sanitizer build; the missing seed bytes count as zero.
  struct Case {
    int count;
    uint32_t expected;
  } cases[] = {{0, 0u}, {1, 0x61000000u}, {2, 0x61620000u}, {3, 0x61626300u}};
  for (const Case& c : cases) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[c.count ? c.count : 1]);
    std::memcpy(block.get(), "abc", static_cast<size_t>(c.count));
    EXPECT_EQ(ComputeSeededCrc(block.get(), c.count), c.expected) << c.count << " bytes";
  }
  EXPECT_EQ(ComputeSeededCrc(nullptr, 0), 0u);
}
