/*
 * Checks that values written to a binary file read back the same, from disk or from a memory
 * block, and that bad headers and files that cannot be opened are refused with the right dialog
 * text. A file starts with eight bytes: six magic characters, an extra byte and a version byte.
 * The tests use relative names that must resolve inside a TempFolder, so that folder is made
 * before any file call. Errors go to the screen passed in and are read back through
 * LastDialogMessage.
 */
#include "base/binary_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "support/temp_folder.h"

namespace {

// A screen to report on; the binary-file code only passes it on.
Screen* SomeScreen() {
  static Screen screen{};
  return &screen;
}

// Builds the eight header bytes by hand, so the tests do not rely on the writer they check.
// Exactly six magic characters are taken, without a terminator, and a version such as 247 keeps
// its bit pattern in a char.
std::string Header(const char* magic, int extra, int version) {
  std::string h(magic, 6);
  h += static_cast<char>(extra);
  h += static_cast<char>(version);
  return h;
}

}  // namespace

TEST(BinaryFile, RoundTripOfEveryTypedValue) {
  TempFolder dir;
  BinaryFile f;
  // The backslash acts as a folder separator, since the result is later found as data/test.bin.
  // The folder itself is not created, so this first try fails.
  CreateBinaryFile(&f, nullptr, "data\\test.bin", "ZOVTST", 3, 247);
  ASSERT_EQ(f.file, nullptr) << "the data folder does not exist yet";
  dir.WriteFile("data/.keep", "");
  CreateBinaryFile(&f, nullptr, "data\\test.bin", "ZOVTST", 3, 247);
  ASSERT_NE(f.file, nullptr);
  // Only the low byte is stored: 0x1FF becomes 0xFF and reads back as 255.
  WriteByte(&f, 0x1FF);
  WriteShort(&f, -2);
  WriteInt(&f, -123456789);
  WriteFloat(&f, 1.5f);
  WritePaddedString(&f, "abc", 16);
  WritePaddedString(&f, "01234567890123456789", 16);
  int ints[2] = {7, -7};
  WriteBytes(&f, ints, 8);
  CloseBinaryFile(&f);
  EXPECT_EQ(f.file, nullptr);

  std::string bytes = dir.ReadFile("data/test.bin");
  // 59 bytes in all. The numbers end at offset 19, where the first padded string starts, and the
  // second follows at 35.
  ASSERT_EQ(bytes.size(), 8u + 1 + 2 + 4 + 4 + 16 + 16 + 8);
  EXPECT_EQ(bytes.substr(0, 8), Header("ZOVTST", 3, 247));
  EXPECT_EQ(bytes.substr(15 + 4, 16), std::string("abc") + std::string(13, '\0'));
  EXPECT_EQ(bytes.substr(35, 16), "0123456789012345");  // full width, no terminator

  int extra = -1, version = -1;
  OpenBinaryFile(&f, nullptr, "data\\test.bin", "ZOVTST", &extra, &version, 247);
  ASSERT_NE(f.file, nullptr);
  EXPECT_EQ(f.fileSize, static_cast<int64_t>(bytes.size())) << "known from the open";
  EXPECT_EQ(extra, 3);
  EXPECT_EQ(version, 247);
  EXPECT_EQ(ReadByte(&f), 255);
  EXPECT_EQ(ReadShort(&f), -2);
  EXPECT_EQ(ReadInt(&f), -123456789);
  EXPECT_EQ(ReadFloat(&f), 1.5f);
  char text[16];
  ReadBytes(&f, text, 16);
  // The padding supplies the terminator here. The next string fills all 16 bytes and has none, so
  // it is not compared as a C string.
  EXPECT_STREQ(text, "abc");
  ReadBytes(&f, text, 16);
  int back[2];
  // The last argument is a length in bytes, so two ints take 8.
  ReadInts(&f, back, 8);
  EXPECT_EQ(back[0], 7);
  EXPECT_EQ(back[1], -7);
  // Past the end: every missing byte reads as 255.
  EXPECT_EQ(ReadInt(&f), -1);
  // A single byte past the end gives -1, which tells it apart from a stored 0xFF, read as 255
  // above.
  EXPECT_EQ(ReadByte(&f), -1);
  unsigned char missing[3];
  ReadBytes(&f, missing, 3);
  EXPECT_EQ(missing[0], 255);
  EXPECT_EQ(missing[2], 255);
  CloseBinaryFile(&f);
  EXPECT_EQ(f.fileSize, -1);
}

TEST(BinaryFile, HeaderChecksGiveTheirMessages) {
  TempFolder dir;
  // The limit is 247: equal and older versions open, 248 does not. The sixth.bin case differs only
  // in its last magic character, so all six must be compared.
  struct Case {
    const char* name;
    std::string bytes;  // empty name = missing file
    bool opens;
    const char* message;
  } cases[] = {
      {"equal.bin", Header("KVCALI", 0, 247), true, ""},
      {"older.bin", Header("KVCALI", 0, 200), true, ""},
      {"later.bin", Header("KVCALI", 0, 248), false, "File was created by a later version : later.bin"},
      {"sixth.bin", Header("KVCALX", 0, 247), false, "File failed header check : sixth.bin"},
      {"short.bin", "KVCA", false, "File failed header check : short.bin"},
      {"empty.bin", "", false, "File failed header check : empty.bin"},
      {"missing.bin", "-", false, "Could not open file : missing.bin"},
  };
  for (const Case& c : cases) {
    // Content of a single dash marks the case whose file is not written, so opening it fails
    // before any header is read.
    if (c.bytes != "-") dir.WriteFile(c.name, c.bytes);
    // Replaces the text left by the previous case, so the check below sees only what this open
    // reports.
    ShowMessage(SomeScreen(), "");
    BinaryFile f;
    int extra = 0, version = 0;
    OpenBinaryFile(&f, SomeScreen(), c.name, "KVCALI", &extra, &version, 247);
    EXPECT_EQ(f.file != nullptr, c.opens) << c.name;
    EXPECT_STREQ(LastDialogMessage(), c.message) << c.name;
    // Also called after a failed open, so closing has to accept a file that never opened.
    CloseBinaryFile(&f);
  }
}

TEST(BinaryFile, NoScreenMeansNoMessage) {
  TempFolder dir;
  ShowMessage(SomeScreen(), "untouched");
  BinaryFile f;
  int extra, version;
  OpenBinaryFile(&f, nullptr, "missing.bin", "KVCALI", &extra, &version, 247);
  EXPECT_EQ(f.file, nullptr);
  EXPECT_STREQ(LastDialogMessage(), "untouched");
}

TEST(BinaryFile, CreateRefusesAMagicThatIsNotSixCharacters) {
  TempFolder dir;
  BinaryFile f;
  CreateBinaryFile(&f, SomeScreen(), "five.bin", "ZOVCF", 0, 247);
  EXPECT_EQ(f.file, nullptr);
  // The length is checked before anything is created, so a refused magic leaves no file behind.
  EXPECT_FALSE(FileExists("five.bin"));
  EXPECT_STREQ(LastDialogMessage(), "Id length not 6");
  // This magic has six characters, so the call gets as far as creating the file and fails on the
  // folder.
  CreateBinaryFile(&f, SomeScreen(), "nofolder/x.bin", "ZOVCFG", 0, 247);
  EXPECT_EQ(f.file, nullptr);
  EXPECT_STREQ(LastDialogMessage(), "Could not create file : nofolder/x.bin");
}

TEST(BinaryFile, MemoryModeReadsTheSameValues) {
  // Values are stored low byte first: 00 80 is 0x8000, or -32768 as a short, and 00 00 C0 3F is
  // the float 1.5.
  const unsigned char block[] = {'K', 'V', 'C', 'A', 'R', 'D', 5, 246,
                                 0xFF, 0x00, 0x80, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0xC0, 0x3F};
  BinaryFile f;
  int extra, version;
  EXPECT_EQ(OpenBinaryMemory(&f, block, &extra, &version), 246);
  EXPECT_EQ(extra, 5);
  EXPECT_EQ(ReadByte(&f), 255);
  EXPECT_EQ(ReadShort(&f), -32768);
  EXPECT_EQ(ReadInt(&f), 0x12345678);
  EXPECT_EQ(ReadFloat(&f), 1.5f);
  CloseBinaryFile(&f);
  EXPECT_EQ(f.cursor, nullptr);

  // A sized block reads past its end as a file does.
  OpenBinaryMemory(&f, block, sizeof block, &extra, &version);
  // The block has 19 bytes, 8 of them header, so skipping 11 lands exactly on its end and the next
  // int is built from missing bytes.
  unsigned char skip[11];
  ReadBytes(&f, skip, 11);
  EXPECT_EQ(ReadInt(&f), -1);
}

TEST(BinaryFile, MoveIntoDataFolderReplacesOnlyBySuccessfulRename) {
  TempFolder dir;
  MoveIntoDataFolder("absent.set", "settings");  // nothing happens
  dir.WriteFile("car_x.set", "new");
  // Provides an older file to be replaced and also makes the settings folder that the later moves
  // need.
  dir.WriteFile("data/settings/car_x.set", "old");
  MoveIntoDataFolder("car_x.set", "settings");
  EXPECT_FALSE(FileExists("car_x.set"));
  EXPECT_EQ(dir.ReadFile("data/settings/car_x.set"), "new");

  // A target folder that does not exist: the file stays where it is.
  dir.WriteFile("lonely.set", "keep");
  MoveIntoDataFolder("lonely.set", "nowhere");
  EXPECT_EQ(dir.ReadFile("lonely.set"), "keep");

  // Long names are not cut.
  std::string longName(100, 'n');
  dir.WriteFile(longName, "long");
  MoveIntoDataFolder(longName.c_str(), "settings");
  EXPECT_EQ(dir.ReadFile("data/settings/" + longName), "long");
}
