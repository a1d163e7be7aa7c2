/*
 * Checks a colour settings record as a file, as a body inside another stream and in memory. Sample
 * builds records with known bytes, Save and Load carry them through a temporary folder, and
 * Differs judges whether they came back whole. The file is an eight byte header with magic and
 * version, then the 48 byte body that Write and Read handle alone. Load must accept older
 * versions, and when it refuses a file it must leave the record as it was.
 */
#include "gfx/colour_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "support/temp_folder.h"

namespace {

// Zeroed first, so that the bytes after a short name are known when whole records are compared. A
// name of 16 characters fills the field and has no terminator. Channels and groups get different
// values, so a swap would show.
ColourConfig Sample(const char* name) {
  ColourConfig c;
  std::memset(&c, 0, sizeof c);
  std::memcpy(c.name, name, std::min<size_t>(std::strlen(name), 16));
  for (int i = 0; i < 4; ++i) {
    c.first[i] = Colour{static_cast<uint8_t>(10 + i), static_cast<uint8_t>(20 + i), static_cast<uint8_t>(30 + i), static_cast<uint8_t>(i)};
    c.second[i] = Colour{static_cast<uint8_t>(110 + i), static_cast<uint8_t>(120 + i), static_cast<uint8_t>(130 + i), static_cast<uint8_t>(i & 2)};
  }
  return c;
}

}  // namespace

TEST(ColourConfigFile, LayoutAndRoundTrip) {
  TempFolder dir;
  // Writing a file here creates the folder, which Save needs to find: it fails on a path whose
  // folders are missing.
  dir.WriteFile("data/settings/.keep", "");
  ColourConfig saved = Sample("blue");
  ASSERT_EQ(saved.Save("data\\settings\\DR1_blue.col"), 1);
  std::string bytes = dir.ReadFile("data/settings/DR1_blue.col");
  // 8 header bytes + 16 for the name + two groups of four 4-byte colours = 56. The flags of colour
  // 3 are thus at 24 + 3 * 4 + 3 = 39.
  ASSERT_EQ(bytes.size(), 56u);
  EXPECT_EQ(bytes.substr(0, 6), "ZOVCFG");
  EXPECT_EQ(bytes[6], 0);
  EXPECT_EQ(static_cast<uint8_t>(bytes[7]), 247);
  EXPECT_EQ(bytes.substr(8, 5), std::string("blue\0", 5));
  EXPECT_EQ(static_cast<uint8_t>(bytes[24]), 10);   // first group, red of colour 0
  EXPECT_EQ(static_cast<uint8_t>(bytes[27]), 0);    // its flags
  EXPECT_EQ(static_cast<uint8_t>(bytes[39]), 3);    // flags of colour 3
  EXPECT_EQ(static_cast<uint8_t>(bytes[40]), 110);  // second group
  EXPECT_FALSE(dir.ReadFile("data/settings/DR1_blue.col.tmp").size()) << "no temporary file left";

  ColourConfig loaded;
  // Filled with a pattern so that any byte Load leaves unwritten counts as a difference.
  std::memset(&loaded, 0xAB, sizeof loaded);
  ASSERT_EQ(loaded.Load("data\\settings\\DR1_blue.col"), 1);
  EXPECT_EQ(loaded.Differs(saved), 0);
}

TEST(ColourConfigFile, NamesOfSixteenCharactersAndFullStops) {
  TempFolder dir;
  ColourConfig full = Sample("ABCDEFGHIJKLMNOP");
  ASSERT_EQ(full.Save("full.col"), 1);
  std::string bytes = dir.ReadFile("full.col");
  EXPECT_EQ(bytes.substr(8, 16), "ABCDEFGHIJKLMNOP") << "no terminator";
  EXPECT_EQ(static_cast<uint8_t>(bytes[24]), 10);
  ColourConfig loaded;
  ASSERT_EQ(loaded.Load("full.col"), 1);
  EXPECT_EQ(std::string(loaded.name, 16), "ABCDEFGHIJKLMNOP");

  ColourConfig dotted = Sample("red.v2.x");
  ASSERT_EQ(dotted.Save("dotted.col"), 1);
  ASSERT_EQ(loaded.Load("dotted.col"), 1);
  // Full stops come back as zero bytes, so as a C string the name ends at the first one. The
  // length 16 is given because the expected text contains zeros.
  EXPECT_EQ(std::string(loaded.name, 16), std::string("red\0v2\0x\0\0\0\0\0\0\0\0", 16));
  EXPECT_STREQ(loaded.name, "red");
}

TEST(ColourConfigFile, RefusedFilesLeaveTheRecordUnchanged) {
  TempFolder dir;
  ColourConfig good = Sample("good");
  ASSERT_EQ(good.Save("good.col"), 1);
  std::string bytes = dir.ReadFile("good.col");

  std::string later = bytes;
  later[7] = static_cast<char>(248);
  std::string otherMagic = bytes;
  otherMagic[3] = 'X';
  struct Case {
    const char* name;
    // One version too new, a wrong magic, and a file cut after the first colour group (8 + 16 + 16
    // = 40). The last has a good header and name, so nothing may reach the record before the whole
    // body is read.
    std::string content;
  } cases[] = {{"later.col", later}, {"magic.col", otherMagic}, {"short.col", bytes.substr(0, 40)}};
  for (const Case& c : cases) {
    dir.WriteFile(c.name, c.content);
    ColourConfig record = Sample("kept");
    EXPECT_EQ(record.Load(c.name), 0) << c.name;
    EXPECT_EQ(record.Differs(Sample("kept")), 0) << c.name;
  }
  ColourConfig record = Sample("kept");
  EXPECT_EQ(record.Load("missing.col"), 0);
  EXPECT_EQ(record.Save("no\\such\\folder\\x.col"), 0);

  std::string older = bytes;
  // Version 200 is below the current 247 and is still read with the same layout.
  older[7] = static_cast<char>(200);
  dir.WriteFile("older.col", older);
  EXPECT_EQ(record.Load("older.col"), 1);
  EXPECT_EQ(record.Differs(good), 0);
}

TEST(ColourConfigRecord, DiffersOnAnyByte) {
  ColourConfig a = Sample("same"), b = Sample("same");
  EXPECT_EQ(a.Differs(b), 0);
  b.second[3].flags ^= 1;
  EXPECT_EQ(a.Differs(b), 1) << "a flags byte alone";
  b = a;
  // This byte lies beyond the terminator of "same", so comparing the names as strings would miss
  // it.
  b.name[15] = 'x';
  EXPECT_EQ(a.Differs(b), 1);
  b = a;
  b.first[0].r++;
  EXPECT_EQ(a.Differs(b), 1);
}

TEST(ColourConfigRecord, BodyInOtherStreams) {
  TempFolder dir;
  ColourConfig c = Sample("stream");
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, "body.bin", "ZOVTST", 0, 1);
  ASSERT_NE(f.file, nullptr);
  c.Write(&f);
  CloseBinaryFile(&f);
  std::string bytes = dir.ReadFile("body.bin");
  ASSERT_EQ(bytes.size(), 8u + 48u);
  BinaryFile m;
  int extra, version;
  // Opening consumes the eight header bytes and yields the version, which leaves the stream at the
  // body for Read.
  OpenBinaryMemory(&m, bytes.data(), bytes.size(), &extra, &version);
  ColourConfig read;
  read.Read(&m, version);
  EXPECT_EQ(read.Differs(c), 0);
}
