/*
 * Checks how a colour table derives colours within a row, shares some across rows, loads from
 * bytes and finds slots by name. The resolving tests build a table with Allocate and SetEntry,
 * call Resolve, then read results back through Of. The loading tests lay out bytes by hand and
 * point a memory-mode BinaryFile at them, so Read needs no file on disk. No table is shared
 * between tests.
 */
#include "gfx/colour_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "object3d_fixtures.h"

namespace {

void SetEntry(ColourTable* t, int row, int slot, const char* name, int r, int g, int b, int flags = 0) {
  ColourTableEntry* e = t->Entry(row, slot);
  fixtures::SetName(e->name, sizeof e->name, name);
  e->colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
               static_cast<uint8_t>(flags)};
}

// Holds the four bytes as ints with a defaulted comparison, so one EXPECT_EQ covers the flags as
// well as the colour.
struct Rgbf {
  int r, g, b, flags;
  bool operator==(const Rgbf&) const = default;
};
Rgbf Of(ColourTable* t, int row, int slot) {
  Colour c = t->Entry(row, slot)->colour;
  return {c.r, c.g, c.b, c.flags};
}

}  // namespace

TEST(ColourTable, ResolveDerivesCopiesDarkerAndDarkestFromTheirMaster) {
  ColourTable t;
  t.Allocate(1, 6);
  // D1 gets three fifths of this master and e1 two fifths: 200, 100, 50 become 120, 60, 30 and 80,
  // 40, 20. Their starting 1, 1, 1 matches no expected result, so a skipped entry would show.
  SetEntry(&t, 0, 0, "M1", 200, 100, 50, 2);
  SetEntry(&t, 0, 1, "D1", 1, 1, 1, 1);
  SetEntry(&t, 0, 2, "e1", 1, 1, 1, 0);
  SetEntry(&t, 0, 3, "C1", 1, 1, 1, 0);
  SetEntry(&t, 0, 4, "M0", 9, 9, 9, 0);
  SetEntry(&t, 0, 5, "C0", 7, 7, 7, 0);
  EXPECT_EQ(t.Resolve(0), 6);
  EXPECT_EQ(Of(&t, 0, 1), (Rgbf{120, 60, 30, 1}));  // flags of the derived entry kept
  EXPECT_EQ(Of(&t, 0, 2), (Rgbf{80, 40, 20, 0}));
  EXPECT_EQ(Of(&t, 0, 3), (Rgbf{200, 100, 50, 2}));  // a copy takes all four bytes
  EXPECT_EQ(Of(&t, 0, 5), (Rgbf{7, 7, 7, 0}));       // "M0" is no master
}

TEST(ColourTable, LaterMasterOfTheSameDigitWinsAndRowsStayApart) {
  ColourTable t;
  t.Allocate(2, 3);
  SetEntry(&t, 0, 0, "M2", 100, 100, 100);
  // The copy sits between the two masters and must still get 50, 60, 70. Copying from the latest
  // master seen so far would give 100, 100, 100.
  SetEntry(&t, 0, 1, "C2", 0, 0, 0);
  SetEntry(&t, 0, 2, "M2", 50, 60, 70);
  SetEntry(&t, 1, 0, "M2", 10, 20, 30);
  SetEntry(&t, 1, 1, "C2", 0, 0, 0);
  SetEntry(&t, 1, 2, "x", 0, 0, 0);
  // The argument does not limit the work to row 0: row 1's C2 is filled by this same call, from
  // its own master.
  t.Resolve(0);
  EXPECT_EQ(Of(&t, 0, 1), (Rgbf{50, 60, 70, 0}));
  EXPECT_EQ(Of(&t, 1, 1), (Rgbf{10, 20, 30, 0}));
}

TEST(ColourTable, SharedColoursOfTheChosenRowGoToEveryRow) {
  ColourTable t;
  t.Allocate(3, 2);
  for (int r = 0; r < 3; ++r) {
    SetEntry(&t, r, 0, "K_trim", r, r, r);
    SetEntry(&t, r, 1, "body", 10 + r, 0, 0);
  }
  SetEntry(&t, 2, 0, "K_trim", 90, 80, 70, 1);
  t.Resolve(2);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Of(&t, r, 0), (Rgbf{90, 80, 70, 1})) << r;
    EXPECT_EQ(Of(&t, r, 1), (Rgbf{10 + r, 0, 0, 0})) << r;  // ordinary colours stay per row
  }
}

TEST(ColourTable, ResolveClampsTheRowAndLeavesAnEmptyTableAlone) {
  ColourTable t;
  t.Allocate(2, 1);
  SetEntry(&t, 0, 0, "G_", 1, 2, 3);
  SetEntry(&t, 1, 0, "G_", 4, 5, 6);
  // With two rows, 9 becomes 1, so row 1's 4, 5, 6 replaces row 0's 1, 2, 3.
  t.Resolve(9);  // the last row is chosen
  EXPECT_EQ(Of(&t, 0, 0), (Rgbf{4, 5, 6, 0}));

  ColourTable empty;
  EXPECT_EQ(empty.Resolve(0), 0);
  EXPECT_EQ(empty.Resolve(5), 0);
  EXPECT_EQ(empty.entries, nullptr);
}

TEST(ColourTable, ReadTakesEightNameBytesUpToVersion231) {
  for (int version : {231, 232}) {
    fixtures::Bytes b;
    b.U16(1);
    b.U16(2);
    for (const char* name : {"M1spokeABCD", "L_x"}) {
      b.U8(11);
      b.U8(22);
      b.U8(33);
      b.U8(4);
      b.Text(name, version <= 231 ? 8 : 12);
    }
    BinaryFile f;
    f.mode = BF_MEMORY;
    f.cursor = reinterpret_cast<const uint8_t*>(b.data.data());
    f.end = f.cursor + b.data.size();
    ColourTable t;
    ASSERT_EQ(t.Read(&f, version), 1);
    EXPECT_EQ(f.cursor, f.end);
    ASSERT_EQ(t.rows, 1);
    ASSERT_EQ(t.slots, 2);
    // Eleven bytes are compared because the three after a short name must be zero; a string built
    // from the pointer alone would stop before them.
    EXPECT_EQ(std::string(t.Entry(0, 0)->name, 11), version <= 231 ? std::string("M1spokeA\0\0\0", 11) : "M1spokeABCD");
    EXPECT_EQ(Of(&t, 0, 1), (Rgbf{11, 22, 33, 4}));
  }
}

TEST(ColourTable, ShortOrNegativeTablesAreRefusedAndLeftEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  fixtures::Bytes shortTable;
  shortTable.U16(2);
  shortTable.U16(2);
  // Two rows of two slots need four entries of 16 bytes, 64 in all, and only 48 follow the counts.
  shortTable.Text("", 16 * 3);  // one entry missing
  fixtures::Bytes negative;
  negative.U16(-1);
  negative.U16(1);
  const Case cases[] = {{"short", shortTable.data}, {"negative", negative.data}, {"no counts", std::string("\x01", 1)}};
  for (const Case& c : cases) {
    BinaryFile f;
    f.mode = BF_MEMORY;
    f.cursor = reinterpret_cast<const uint8_t*>(c.bytes.data());
    f.end = f.cursor + c.bytes.size();
    ColourTable t;
    EXPECT_EQ(t.Read(&f, 247), 0) << c.what;
    EXPECT_EQ(t.rows, 0) << c.what;
    EXPECT_EQ(t.entries, nullptr) << c.what;
  }
}

TEST(ColourTable, FindColourSlotComparesTheWholeName) {
  ColourTable t;
  t.Allocate(1, 3);
  SetEntry(&t, 0, 0, "M2", 0, 0, 0);
  // The shorter name comes first and is a prefix of this one, so a prefix match would wrongly give
  // slot 0 for "M2spoke".
  SetEntry(&t, 0, 1, "M2spoke", 0, 0, 0);
  EXPECT_EQ(FindColourSlot(&t, "M2spoke"), 1);
  EXPECT_EQ(FindColourSlot(&t, "M2"), 0);
  EXPECT_EQ(FindColourSlot(&t, "M3"), -1);
}
