/*
 * Writes player slots to a binary file and reads them back, plain and enciphered, in the current
 * format and in the older format 1 without a helmet. WriteFile puts an end marker behind the
 * record and ReadBackRecord looks for it, so a read that takes too few or too many bytes fails
 * even if the fields look right. Both sides use the same key and file version 247, and each test
 * works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "race/race.h"
#include "support/temp_folder.h"
#include "vehicle/helmet.h"
#include "vehicle/helmet_colour.h"

namespace {

const uint32_t kKey[4] = {0x01234567, 0x89ABCDEF, 0x0BADF00D, 0x12345678};
constexpr int kEndMarker = 0x5A5A1234;

PlayerSlot SampleSlot() {
  PlayerSlot s;
  // Zeroes the fields not set below too, so that the slot written is the same on each call.
  std::memset(static_cast<void*>(&s), 0, sizeof s);
  std::memcpy(s.info.name, "Abcdefghijklmnopqrstuvwx" "PLATE123", 32);
  s.info.connection = 2;
  s.info.kind = PK_AI_LOCAL;
  s.info.flags = 0x021F;
  s.info.model = 5;
  s.info.id = 9;
  s.info.startIndex = 3;
  s.info.helmetColour = {10, 20, 30, 0};
  std::memcpy(s.info.helmetSkin, "sixteen_chars_ab", 16);  // fills the field
  std::strcpy(s.carChoice.carCode, "XRT");
  s.carChoice.setup.brakeTorque = 1500.0f;
  s.carChoice.setup.finalDrive = 20000;
  s.carChoice.setup.gears[0] = 30000;
  std::strcpy(s.carChoice.colours.name, "blue");
  s.carChoice.colours.first[0] = {1, 2, 3, 0};
  return s;
}

// ASSERT_NE needs a function that returns void. When it fails it leaves only this helper, and the
// calling test goes on.
void WriteFile(const char* path, const PlayerSlot& s, int encipher) {
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, path, "RECTST", 0, 247);
  ASSERT_NE(f.file, nullptr);
  s.WriteRecord(&f, encipher, kKey);
  WriteInt(&f, kEndMarker);
  CloseBinaryFile(&f);
}

long FileSize(const char* path) {
  FILE* f = std::fopen(path, "rb");
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// Name and skin are compared as raw bytes because a full field may have no terminator within its
// length.
void ExpectSameSlot(const PlayerSlot& a, const PlayerSlot& b) {
  EXPECT_EQ(0, std::memcmp(a.info.name, b.info.name, 32));
  EXPECT_EQ(a.info.connection, b.info.connection);
  EXPECT_EQ(a.info.kind, b.info.kind);
  EXPECT_EQ(a.info.flags, b.info.flags);
  EXPECT_EQ(a.info.model, b.info.model);
  EXPECT_EQ(a.info.id, b.info.id);
  EXPECT_EQ(a.info.startIndex, b.info.startIndex);
  EXPECT_EQ(a.info.helmetColour.g, b.info.helmetColour.g);
  EXPECT_EQ(0, std::memcmp(a.info.helmetSkin, b.info.helmetSkin, 16));
  EXPECT_STREQ(a.carChoice.carCode, b.carChoice.carCode);
  EXPECT_EQ(0, CarSetup::Differs(&a.carChoice.setup, &b.carChoice.setup));
  EXPECT_EQ(0, a.carChoice.colours.Differs(b.carChoice.colours));
}

// Reads the record of the file into *out (first filled with fill bytes)
// and returns whether the end marker follows it.
bool ReadBackRecord(const char* path, int format, int decipher, uint8_t fill, PlayerSlot* out) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "RECTST", &extra, &version, 247);
  if (!f.file) return false;
  // With a fill of 0xEE, a field that is not read or a text that is not ended shows up, where
  // zeros would hide it.
  std::memset(static_cast<void*>(out), fill, sizeof *out);
  out->ReadRecord(&f, version, format, decipher, kKey);
  const bool ended = ReadInt(&f) == kEndMarker;
  CloseBinaryFile(&f);
  return ended;
}

TEST(PlayerRecord, RoundTripPlainAndEnciphered) {
  TempFolder temp;
  for (int encipher = 0; encipher <= 1; ++encipher) {
    SCOPED_TRACE(encipher);
    const PlayerSlot written = SampleSlot();
    WriteFile("rec.bin", written, encipher);
    // The record is 60 bytes of player info, 32 of car code, 152 of setup and 48 of colours, 292
    // in all. With the 8-byte header and the 4-byte marker the file has 304 bytes.
    EXPECT_EQ(FileSize("rec.bin"), 8 + PLAYER_RECORD_SIZE + 4);
    PlayerSlot read;
    EXPECT_TRUE(ReadBackRecord("rec.bin", 2, encipher, 0xEE, &read));
    ExpectSameSlot(written, read);
  }
}

TEST(PlayerRecord, FullTextFieldsAreReadBackEndedAndTheNameKeepsItsPlate) {
  TempFolder temp;
  PlayerSlot written = SampleSlot();
  std::memcpy(written.carChoice.carCode, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);  // fills the field
  WriteFile("full.bin", written, 0);
  PlayerSlot read;
  EXPECT_TRUE(ReadBackRecord("full.bin", 2, 0, 0xEE, &read));
  // std::string stops at the first zero, so equality shows that ReadRecord added a terminator the
  // file does not hold.
  EXPECT_EQ(std::string(read.info.helmetSkin), "sixteen_chars_ab");
  EXPECT_EQ(std::string(read.carChoice.carCode), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  // The 24-character name runs straight into the 8-byte plate, which has no end of its own.
  EXPECT_EQ(0, std::memcmp(read.info.name, "Abcdefghijklmnopqrstuvwx" "PLATE123", 32));
}

TEST(PlayerRecord, EncipheredSetupIsNotStoredPlain) {
  TempFolder temp;
  WriteFile("plain.bin", SampleSlot(), 0);
  WriteFile("secret.bin", SampleSlot(), 1);
  auto bytes = [](const char* path, uint8_t* out) {
    FILE* f = std::fopen(path, "rb");
    // The assertion is why the lambda returns nothing and hands the bytes back through out. The
    // end marker is not read.
    ASSERT_EQ(std::fread(out, 1, 8 + PLAYER_RECORD_SIZE, f), size_t{8 + PLAYER_RECORD_SIZE});
    std::fclose(f);
  };
  uint8_t a[8 + PLAYER_RECORD_SIZE], b[8 + PLAYER_RECORD_SIZE];
  bytes("plain.bin", a);
  bytes("secret.bin", b);
  // Only the setup block may differ. The 92 bytes before it are player info and car code (60 +
  // 32), and the 48 colour bytes start at 92 + 152 = 244.
  EXPECT_EQ(0, std::memcmp(a, b, 8 + 92));
  EXPECT_NE(0, std::memcmp(a + 8 + 92, b + 8 + 92, PLAYER_SETUP_BLOCK));
  EXPECT_EQ(0, std::memcmp(a + 8 + 244, b + 8 + 244, 48));
}

TEST(PlayerRecord, FormatOneHasNoHelmetAndTakesTheDefaults) {
  TempFolder temp;
  // Must run before the read, since a format 1 record takes its helmet from the defaults.
  InitDefaultHelmetColour();
  {
    BinaryFile f;
    CreateBinaryFile(&f, nullptr, "old.bin", "RECTST", 0, 247);
    ASSERT_NE(f.file, nullptr);
    WritePaddedString(&f, "Old Timer", 32);
    // Eight single bytes, of which index 1 is the kind.
    for (int i = 0; i < 8; ++i) WriteByte(&f, i == 1 ? PK_LOCAL : 1);  // connection .. spare
    WritePaddedString(&f, "FZR", 32);
    for (int i = 0; i < PLAYER_SETUP_BLOCK; ++i) WriteByte(&f, 0);
    WritePaddedString(&f, "red", 16);
    // With these the record has 32 + 8 + 32 + 152 + 16 + 32 = 272 bytes, 20 fewer than format 2:
    // the 4 bytes of helmet colour and 16 of helmet skin.
    for (int i = 0; i < 32; ++i) WriteByte(&f, 7);
    WriteInt(&f, kEndMarker);
    CloseBinaryFile(&f);
  }
  EXPECT_EQ(FileSize("old.bin"), 8 + PLAYER_RECORD_SIZE_FORMAT1 + 4);
  PlayerSlot s;
  EXPECT_TRUE(ReadBackRecord("old.bin", 1, 0, 0, &s));  // 272 bytes consumed
  EXPECT_STREQ(s.info.name, "Old Timer");
  EXPECT_EQ(s.info.helmetColour.r, 180);
  EXPECT_EQ(s.info.helmetColour.g, 180);
  EXPECT_EQ(s.info.helmetColour.b, 180);
  EXPECT_STREQ(s.info.helmetSkin, DefaultHelmetSkin);
  EXPECT_STREQ(s.carChoice.carCode, "FZR");
  EXPECT_EQ(s.carChoice.colours.first[0].r, 7);
}

}  // namespace
