/*
 * Tests a list of object indices with 8-bit masks: adding, removing, swapping, mirroring, copying,
 * moving and reading it from a file or memory block. Fill builds a list directly from plain Id
 * values, the operation runs, and Ids turns the result back into values that can be compared and
 * printed. OnFile produces the bytes that Read consumes, ending in a marker that shows whether
 * Read stopped at the right place. An empty list is expected to have both a count of 0 and null
 * entries.
 */
#include "base/object_id_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/binary_file.h"
#include "ui/message_list.h"
#include "support/temp_folder.h"

namespace {

// Holds an entry's two meaningful fields as plain ints, so that gtest prints the mask as a number
// rather than as a character.
struct Id {
  int index;
  int mask;
  bool operator==(const Id&) const = default;
};

void PrintTo(const Id& id, std::ostream* os) { *os << "{" << id.index << ", " << id.mask << "}"; }

std::vector<Id> Ids(const ObjectIdList& list) {
  std::vector<Id> ids;
  for (int i = 0; i < list.count; ++i) {
    ids.push_back({list.entries[i].objectIndex, list.entries[i].mask});
    // Checked for every entry on each conversion, so an operation that leaves the spare byte
    // nonzero fails even though Id does not carry it.
    EXPECT_EQ(list.entries[i].unused, 0);
  }
  return ids;
}

// A list of the given entries, built as the track reader does.
void Fill(ObjectIdList* list, const std::vector<Id>& ids) {
  // Releases what the list held before, so entries must be null or come from new[].
  delete[] list->entries;
  list->count = static_cast<int>(ids.size());
  list->entries = ids.empty() ? nullptr : new ObjectIdEntry[ids.size()];
  for (size_t i = 0; i < ids.size(); ++i)
    list->entries[i] = {static_cast<int16_t>(ids[i].index), static_cast<uint8_t>(ids[i].mask), 0};
}

// The on-file form of a list: count, entries, and after it a marker.
std::string OnFile(int count, const std::vector<Id>& ids, bool extraShort) {
  // The count is passed apart from the entries so that a test can write a count that does not
  // match them.
  std::string bytes;
  auto put32 = [&](uint32_t v) {
    // Writes the lowest byte first, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
  };
  put32(static_cast<uint32_t>(count));
  for (const Id& id : ids) {
    bytes += static_cast<char>(id.index & 0xFF);
    bytes += static_cast<char>((id.index >> 8) & 0xFF);
    bytes += static_cast<char>(id.mask);
    bytes += '\0';
  }
  // Differs from the marker's bytes, so a reader that wrongly skips or keeps these two bytes gets
  // a wrong value for the marker.
  if (extraShort) bytes += std::string("\x34\x12", 2);
  put32(0xC0FFEEu);  // the next value of the file
  return bytes;
}

}  // namespace

TEST(ObjectIdList, AddAppendsOnlyToAListThatHasEntries) {
  ObjectIdList list;
  list.Add(5);
  EXPECT_EQ(list.count, 0) << "an empty list stays empty";
  EXPECT_EQ(list.entries, nullptr);

  Fill(&list, {{3, 1}, {9, 2}});
  list.Add(-2);
  list.Add(300);
  // Added entries get mask 255, all eight bits set. The index is signed and wider than a byte, as
  // -2 and 300 show.
  EXPECT_EQ(Ids(list), (std::vector<Id>{{3, 1}, {9, 2}, {-2, 255}, {300, 255}}));
}

// Removal is one forward pass that fills each hole with the current last entry, so order is not
// kept. In the fourth row, {2, 21} replaces the first entry, then {1, 11} is found at the end and
// dropped. In the last row {3, 30} lands in slot 0 after that slot was tested, so an entry with
// the removed index survives.
TEST(ObjectIdList, RemoveMovesTheLastEntryIntoTheHole) {
  struct Case {
    std::vector<Id> before;
    int remove;
    std::vector<Id> after;
  } cases[] = {
      {{{1, 10}, {2, 20}, {3, 30}}, 1, {{3, 30}, {2, 20}}},
      {{{1, 10}, {2, 20}, {3, 30}}, 3, {{1, 10}, {2, 20}}},
      {{{1, 10}, {2, 20}, {3, 30}}, 4, {{1, 10}, {2, 20}, {3, 30}}},
      {{{1, 10}, {2, 20}, {1, 11}, {2, 21}}, 1, {{2, 21}, {2, 20}}},
      {{{1, 10}, {2, 20}, {3, 30}, {2, 21}}, 2, {{1, 10}, {2, 21}, {3, 30}}},
      // The entry moved into the hole is not tested in the same call.
      {{{3, 10}, {5, 20}, {3, 30}}, 3, {{3, 30}, {5, 20}}},
  };
  for (const Case& c : cases) {
    ObjectIdList list;
    Fill(&list, c.before);
    list.Remove(c.remove);
    EXPECT_EQ(Ids(list), c.after) << "removing " << c.remove;
  }
  ObjectIdList only;
  Fill(&only, {{7, 1}});
  only.Remove(7);
  EXPECT_EQ(only.count, 0);
  // Removing the sole entry also gives up the storage, which puts the list back in the state where
  // Add does nothing.
  EXPECT_EQ(only.entries, nullptr);
}

TEST(ObjectIdList, SwapIdsExchangesBothIndices) {
  ObjectIdList list;
  Fill(&list, {{3, 1}, {7, 2}, {5, 3}, {3, 4}});
  // Each entry may change once only: replacing all 3s by 7 and then all 7s by 3 would merge the
  // two indices. Masks stay in their places.
  list.SwapIds(3, 7);
  EXPECT_EQ(Ids(list), (std::vector<Id>{{7, 1}, {3, 2}, {5, 3}, {7, 4}}));
  list.SwapIds(5, 5);
  EXPECT_EQ(Ids(list), (std::vector<Id>{{7, 1}, {3, 2}, {5, 3}, {7, 4}}));
}

TEST(ObjectIdList, ReverseMasksMirrorsTheBitOrder) {
  ObjectIdList list;
  // Bit 0 trades places with bit 7, and so on inward: 0x12 is 00010010 and becomes 01001000, or
  // 0x48. 0xA5 reads the same both ways.
  Fill(&list, {{0, 0x01}, {1, 0xF0}, {2, 0x12}, {3, 0xA5}, {4, 0x00}, {5, 0xFF}});
  list.ReverseMasks();
  EXPECT_EQ(Ids(list), (std::vector<Id>{{0, 0x80}, {1, 0x0F}, {2, 0x48}, {3, 0xA5}, {4, 0x00}, {5, 0xFF}}));
}

TEST(ObjectIdList, AssignCopiesIntoStorageOfItsOwn) {
  ObjectIdList a, b;
  Fill(&a, {{1, 10}, {2, 20}});
  Fill(&b, {{9, 90}});
  b.Assign(a);
  EXPECT_EQ(Ids(b), Ids(a));
  EXPECT_NE(b.entries, a.entries);
  a.entries[0].objectIndex = 42;
  EXPECT_EQ(b.entries[0].objectIndex, 1);

  // Assign must not free its old entries before copying here, since source and target share them.
  b.Assign(b);
  EXPECT_EQ(Ids(b), (std::vector<Id>{{1, 10}, {2, 20}})) << "a list assigned to itself keeps its entries";

  ObjectIdList empty;
  b.Assign(empty);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.entries, nullptr);
}

TEST(ObjectIdList, ReadTakesTheExtraShortOnlyFromOldFilesWithAnOddCount) {
  struct Case {
    int version;
    std::vector<Id> ids;
    bool extraShort;
    // Bytes of the list itself: 4 for the count, 4 for each entry, and 2 for the extra short where
    // there is one.
    size_t consumed;
  } cases[] = {
      {227, {{1, 255}, {-5, 3}, {32767, 0}}, true, 4 + 12 + 2},
      {228, {{1, 255}, {-5, 3}, {32767, 0}}, false, 4 + 12},
      {227, {{4, 1}, {8, 2}}, false, 4 + 8},
      {227, {}, false, 4},
      {247, {{6, 6}}, false, 4 + 4},
  };
  for (const Case& c : cases) {
    std::string body = OnFile(static_cast<int>(c.ids.size()), c.ids, c.extraShort);
    // Checks the test data rather than the list; the added 4 bytes are the marker.
    ASSERT_EQ(body.size(), c.consumed + 4);

    TempFolder dir;
    // The explicit length of 7 keeps the zero byte after the tag; the version follows as the
    // eighth byte.
    dir.WriteFile("track.pth", std::string("ZOVPTH\0", 7) + static_cast<char>(c.version) + body);
    BinaryFile f;
    int extra = 0, version = 0;
    OpenBinaryFile(&f, nullptr, "track.pth", "ZOVPTH", &extra, &version, 247);
    ASSERT_NE(f.file, nullptr);
    ObjectIdList list;
    Fill(&list, {{99, 9}});  // earlier entries are replaced
    EXPECT_EQ(list.Read(&f, version), 1);
    EXPECT_EQ(Ids(list), c.ids) << "version " << c.version;
    EXPECT_EQ(list.entries == nullptr, c.ids.empty());
    // Reads the marker only if Read consumed exactly the list, neither leaving the extra short nor
    // taking one that is absent.
    EXPECT_EQ(ReadInt(&f), 0xC0FFEE) << "version " << c.version << ", " << c.ids.size() << " entries";
    CloseBinaryFile(&f);

    // The same from a block in memory.
    std::string block = std::string("ZOVPTH\0", 7) + static_cast<char>(c.version) + body;
    OpenBinaryMemory(&f, block.data(), block.size(), &extra, &version);
    ObjectIdList fromMemory;
    EXPECT_EQ(fromMemory.Read(&f, version), 1);
    EXPECT_EQ(Ids(fromMemory), c.ids);
    EXPECT_EQ(ReadInt(&f), 0xC0FFEE);
  }
}

TEST(ObjectIdList, ReadRefusesACountOutOfRange) {
  for (int count : {-1, -100000, MAX_OBJECT_IDS + 1}) {
    // Clears messages left by the previous count, so that exactly one report can be expected per
    // round.
    ClearMessages();
    std::string block = std::string("ZOVPTH\0\xF7", 8) + OnFile(count, {}, false);
    BinaryFile f;
    int extra = 0, version = 0;
    OpenBinaryMemory(&f, block.data(), block.size(), &extra, &version);
    ObjectIdList list;
    // Earlier entries must not survive a refused read: the list ends up empty, not unchanged.
    Fill(&list, {{1, 1}});
    EXPECT_EQ(list.Read(&f, version), 0) << count;
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.entries, nullptr);
    EXPECT_EQ(Messages.count, 1) << "the damaged list is reported";
    EXPECT_NE(std::string(Messages.visible[0].text).find(std::to_string(count)), std::string::npos);
  }
  // A file that ends before the count reads -1 and is refused the same way.
  std::string truncated("ZOVPTH\0\xF7", 8);
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryMemory(&f, truncated.data(), truncated.size(), &extra, &version);
  ObjectIdList list;
  EXPECT_EQ(list.Read(&f, version), 0);
  EXPECT_EQ(list.count, 0);
}

TEST(ObjectIdList, MoveHandsOverTheEntries) {
  ObjectIdList a;
  Fill(&a, {{1, 2}});
  ObjectIdList b(std::move(a));
  // The source must let go of the array, or two lists would own the same entries.
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.entries, nullptr);
  EXPECT_EQ(Ids(b), (std::vector<Id>{{1, 2}}));
}
