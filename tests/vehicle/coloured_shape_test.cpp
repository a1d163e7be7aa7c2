/*
 * Builds shape files byte by byte in memory and reads them back through ColouredShape::Read, for
 * versions on both sides of each format change. ShapeBytes lays out the file with a Bytes writer,
 * and Memory wraps the string in a BinaryFile without copying it, so the string must outlive the
 * reader. The tests then compare the fields and check that the cursor stops exactly at the
 * trailing marker. Damaged input must return 0 and leave an empty shape, and a second read must
 * replace the first.
 */
#include "vehicle/coloured_shape.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/binary_file.h"

namespace {

// Writes numbers with the low byte first. Negative values keep their two's complement bits, so
// U16(-1) gives FF FF and S32(-2) gives FE FF FF FF.
struct Bytes {
  std::string data;
  void U8(int v) { data += static_cast<char>(v & 0xFF); }
  void U16(int v) {
    U8(v);
    U8(v >> 8);
  }
  void S32(int32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<int>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  void F32(float f) { S32(std::bit_cast<int32_t>(f)); }
};

// Two points, then (from version 185) a table of one row of two entries,
// then the quads, then a marker the reader must not take.
std::string ShapeBytes(int version, int quads) {
  Bytes b;
  b.S32(2);
  b.F32(0.25f);
  b.F32(-1.5f);
  b.F32(3.0f);
  b.F32(4.0f);
  if (version >= 185) {
    b.U16(1);
    b.U16(2);
    const char* names[2] = {"M1", "M2spoke"};
    for (int s = 0; s < 2; ++s) {
      // Each entry is red, green, blue and flags, then the name padded with zeros. Red is 10 for
      // the first and 11 for the second, which lets a test tell them apart.
      b.U8(10 + s);
      b.U8(20);
      b.U8(30);
      b.U8(0);
      for (int i = 0; i < 8; ++i) b.U8(i < static_cast<int>(std::strlen(names[s])) ? names[s][i] : 0);
      if (version > 231)
        for (int i = 0; i < 4; ++i) b.U8(0);  // later files keep all 12 name bytes
    }
  }
  b.S32(quads);
  for (int q = 0; q < quads; ++q) {
    // Older files hold three 32-bit indices per quad, newer ones four of 16 bits. Index k of quad
    // q is q * 10 + k, so v[1] of quad 1 reads 11; the third index of quad 0 is -1.
    for (int k = 0; k < (version >= 185 ? 4 : 3); ++k) {
      const int value = (q == 0 && k == 2) ? -1 : q * 10 + k;
      if (version >= 185)
        b.U16(value);
      else
        b.S32(value);
    }
  }
  b.data += "MARK";
  return b.data;
}

// Cursor and end point into the caller's string, so passing a temporary would leave them dangling.
BinaryFile Memory(const std::string& bytes) {
  BinaryFile f;
  f.mode = BF_MEMORY;
  f.cursor = reinterpret_cast<const uint8_t*>(bytes.data());
  f.end = f.cursor + bytes.size();
  return f;
}

}  // namespace

TEST(ColouredShape, ReadsEachVersionsTableAndQuads) {
  struct Case {
    int version;
    int quads;
  };
  for (Case c : {Case{184, 2}, Case{185, 2}, Case{247, 0}, Case{247, 3}, Case{100, 0}}) {
    SCOPED_TRACE(c.version);
    const std::string bytes = ShapeBytes(c.version, c.quads);
    BinaryFile f = Memory(bytes);
    ColouredShape shape;
    ASSERT_EQ(shape.Read(&f, c.version), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.cursor), 4), "MARK");  // exact sizes
    ASSERT_EQ(shape.count, 2);
    EXPECT_EQ(shape.points[0].x, 0.25f);
    EXPECT_EQ(shape.points[1].y, 4.0f);
    ASSERT_EQ(shape.quadCount, c.quads);
    if (c.quads) {
      EXPECT_EQ(shape.quads[0].v[2], -1);  // 0xFFFF and 0xFFFFFFFF both read as -1
      EXPECT_EQ(shape.quads[1].v[1], 11);
      EXPECT_EQ(shape.quads[1].v[3], c.version >= 185 ? 13 : 0);
    } else {
      EXPECT_EQ(shape.quads, nullptr);
    }
    if (c.version >= 185) {
      ASSERT_EQ(shape.colours.slots, 2);
      EXPECT_EQ(FindColourSlot(&shape.colours, "M2spoke"), 1);
      EXPECT_EQ(shape.colours.entries[1].colour.r, 11);
    } else {
      // A file without a table still gets one: a single nameless grey entry, so there is a colour
      // to look up in every version.
      ASSERT_EQ(shape.colours.rows, 1);
      ASSERT_EQ(shape.colours.slots, 1);
      const ColourTableEntry& e = shape.colours.entries[0];
      EXPECT_EQ(e.colour.r, 120);
      EXPECT_EQ(e.colour.g, 120);
      EXPECT_EQ(e.colour.b, 120);
      EXPECT_EQ(e.colour.flags, 0);
      EXPECT_EQ(e.name[0], 0);
    }
  }
}

TEST(ColouredShape, DamagedShapesAreRefusedAndLeftEmpty) {
  std::string negativeQuads = ShapeBytes(185, 0);
  // With no quads the file ends in the four-byte quad count and the four-byte marker, so the count
  // starts eight bytes from the end.
  negativeQuads.replace(negativeQuads.size() - 8, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  std::string negativePoints = ShapeBytes(185, 1);
  negativePoints.replace(0, 4, std::string("\xFE\xFF\xFF\xFF", 4));
  const std::string whole = ShapeBytes(185, 2);
  // The cuts fall inside the first point (byte 10), inside the first colour name (byte 30) and
  // before the last quad's final index: the marker's four bytes and two more are gone.
  const std::string cases[] = {negativeQuads, negativePoints, whole.substr(0, 10), whole.substr(0, 30),
                               whole.substr(0, whole.size() - 6)};
  for (const std::string& bytes : cases) {
    BinaryFile f = Memory(bytes);
    ColouredShape shape;
    EXPECT_EQ(shape.Read(&f, 185), 0) << bytes.size();
    // In some cases points or colours were read before the damage was met, so a failed read has to
    // give those up too.
    EXPECT_EQ(shape.count, 0);
    EXPECT_EQ(shape.points, nullptr);
    EXPECT_EQ(shape.quadCount, 0);
    EXPECT_EQ(shape.colours.entries, nullptr);
  }
}

TEST(ColouredShape, ReadingAgainReplacesTheShape) {
  const std::string first = ShapeBytes(185, 2);
  // This version has no table, so one slot afterwards, where the first file had two, shows that
  // the old table is gone.
  const std::string second = ShapeBytes(184, 0);
  BinaryFile f1 = Memory(first);
  BinaryFile f2 = Memory(second);
  ColouredShape shape;
  ASSERT_EQ(shape.Read(&f1, 185), 1);
  ASSERT_EQ(shape.Read(&f2, 184), 1);
  EXPECT_EQ(shape.quadCount, 0);
  EXPECT_EQ(shape.colours.slots, 1);
  shape.Destroy();
  EXPECT_EQ(shape.points, nullptr);
  EXPECT_EQ(shape.colours.rows, 0);
}
