// The path rubber file: its name from the track, configuration and
// direction, saving and loading the slots, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "path_fixtures.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "world/path_rubber.h"

using namespace path_fixtures;

namespace {

bool HasMessage(const char* text) {
  for (int i = 0; i < Messages.count; ++i)
    if (std::strcmp(Messages.visible[i].text, text) == 0) return true;
  return false;
}

// A world of track "HV1", configuration "Circuit", with a closed driving
// path of `nodes` nodes (the rubber path).
struct RubberWorld : PathWorld {
  explicit RubberWorld(int nodes) {
    std::strcpy(world.trackName, "HV1");
    std::strcpy(world.configs[0].name, "Circuit");
    StraightPath(nodes, PATH_CLOSED | PATH_DRIVING | PATH_REVERSIBLE);
  }
  // Each lateral value is unique within a laid set, as 1 + 2 + 0.25 = 3.25 for node 2, slot 1 at
  // base 1. Distant bases keep two sets apart: over six nodes base 1 reaches 6.5, and base 50
  // starts at 50.
  void Lay(float base) {
    TrackPath& p = Path();
    for (int i = 0; i < p.nodeCount; ++i)
      for (int k = 0; k < 3; ++k) {
        p.nodes[i].slots[k].lateral = base + static_cast<float>(i) + 0.25f * static_cast<float>(k);
        p.nodes[i].slots[k].rubber = 0.1f * static_cast<float>(k + 1);
      }
  }
  bool HoldsLaid(float base) {
    TrackPath& p = Path();
    for (int i = 0; i < p.nodeCount; ++i)
      for (int k = 0; k < 3; ++k)
        if (p.nodes[i].slots[k].lateral != base + static_cast<float>(i) + 0.25f * static_cast<float>(k) ||
            p.nodes[i].slots[k].rubber != 0.1f * static_cast<float>(k + 1))
          return false;
    return true;
  }
  // The state a reset leaves: laterals -1, 0 and 1 across the three slots, and no rubber.
  bool HoldsFresh() {
    TrackPath& p = Path();
    for (int i = 0; i < p.nodeCount; ++i)
      for (int k = 0; k < 3; ++k)
        if (p.nodes[i].slots[k].lateral != static_cast<float>(k - 1) || p.nodes[i].slots[k].rubber != 0.0f)
          return false;
    return true;
  }
};

// A rubber file written by hand: header, count, then `pairs` floats.
void WriteRubberFile(const char* name, int version, int count, int floats) {
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, name, "KVTRST", 0, version);
  // A fatal assertion returns from this helper only; the calling test goes on.
  ASSERT_NE(f.file, nullptr);
  WriteInt(&f, count);
  // The float count is passed apart from the node count so that a file can be cut short. A whole
  // file has 6 floats a node, two for each of three slots.
  for (int i = 0; i < floats; ++i) WriteFloat(&f, 0.5f);
  CloseBinaryFile(&f);
}

}  // namespace

// Vowels go in either case but y stays, and digits survive only in the configuration's part: "Bay
// Side2" gives BySd and "Loop 2b!" gives Lp2b.
TEST(RubberFile, NamesKeepLettersDropVowelsAndTheTrackNamesDigits) {
  struct Case {
    const char* track;
    const char* config;
    int reversed;
    const char* expected;
  } cases[] = {
      {"HV1", "Circuit", 0, "data\\knw\\HV_Crct.trs"},
      {"HV1", "Circuit", 1, "data\\knw\\HV_Crct_REV.trs"},
      {"Bay Side2", "Loop 2b!", 0, "data\\knw\\BySd_Lp2b.trs"},
      {"AEIOU123", "Oval", 0, "data\\knw\\_vl.trs"},        // an empty first part
      {"../x", "..\\a/b", 0, "data\\knw\\x_b.trs"},         // no separators reach the path
  };
  for (const Case& c : cases) {
    World w;
    std::strcpy(w.trackName, c.track);
    w.configCount = 1;
    w.configs = new TrackConfig[1];
    std::strcpy(w.configs[0].name, c.config);
    // Configurations count from 1, so 1 selects configs[0]; 0 means none.
    w.config = 1;
    w.reversed = c.reversed;
    // The name function takes no world and reads the current one, which is cleared again because w
    // ends with each turn of the loop.
    CurrentWorld = &w;
    char name[PATH_RUBBER_NAME_SIZE];
    MakePathRubberFileName(name, sizeof name);
    EXPECT_STREQ(name, c.expected) << c.track << " " << c.config;
    CurrentWorld = nullptr;
  }
  char small[4];
  StripName(small, sizeof small, "Bcdfgh", 1, 1);
  EXPECT_STREQ(small, "Bcd");
}

TEST(RubberFile, SavedSlotsLoadBackAndEachDirectionHasItsOwnFile) {
  TempFolder t;
  // SavePathRubber does not create these folders; without them it reports a failure.
  ASSERT_EQ(CreateFolder("data"), 1);
  ASSERT_EQ(CreateFolder("data\\knw"), 1);
  RubberWorld w(6);
  w.Lay(1.0f);
  w.world.SavePathRubber();
  EXPECT_TRUE(FileExists("data\\knw\\HV_Crct.trs"));
  EXPECT_FALSE(FileExists("data\\knw\\HV_Crct.trs.tmp"));
  // The header takes 8 bytes, the node count 4 and each node 24 (three slots of two 4-byte
  // floats): 156 in all.
  EXPECT_EQ(t.ReadFile("data/knw/HV_Crct.trs").size(), 8u + 4u + 6u * 24u);
  // The length 8 is needed because the header holds a zero byte; the last byte, 0xF6, is version
  // 246.
  EXPECT_EQ(t.ReadFile("data/knw/HV_Crct.trs").substr(0, 8), std::string("KVTRST\0\xF6", 8));

  // Setting the flag changes only the file's name; the nodes are not turned.
  w.world.reversed = 1;
  w.Lay(50.0f);
  w.world.SavePathRubber();
  EXPECT_TRUE(FileExists("data\\knw\\HV_Crct_REV.trs"));

  // Memory now holds the set of base 50, so finding base 1 proves that it came from the file.
  w.world.reversed = 0;
  w.world.LoadPathRubber();
  EXPECT_TRUE(w.HoldsLaid(1.0f));
  w.world.reversed = 1;
  w.world.LoadPathRubber();
  EXPECT_TRUE(w.HoldsLaid(50.0f));
  EXPECT_EQ(Messages.count, 0);
}

TEST(RubberFile, LoadingKeepsOrResetsTheSlotsAsTheFileDeserves) {
  struct Case {
    const char* what;
    bool file;
    int version, count, floats;
    bool fresh;        // slots reset, else kept as laid (or read)
    bool readFile;     // the file's 0.5 values are in the slots
    bool changed;      // "Path info changed"
  } cases[] = {
      {"no file keeps the slots", false, 246, 0, 0, false, false, false},
      {"an older version reads the same way", true, 240, 4, 4 * 6, false, true, false},
      {"another node count starts afresh", true, 246, 5, 5 * 6, true, false, true},
      {"a file cut short starts afresh", true, 246, 4, 4 * 6 - 1, true, false, true},
      {"a later version is not read", true, 247, 4, 4 * 6, false, false, false},
  };
  for (const Case& c : cases) {
    TempFolder t;
    CreateFolder("data");
    CreateFolder("data\\knw");
    RubberWorld w(4);
    w.Lay(2.0f);
    if (c.file) WriteRubberFile("data\\knw\\HV_Crct.trs", c.version, c.count, c.floats);
    w.world.LoadPathRubber();
    // The file cut short has 23 of its 24 floats, yet none of them may stay: all slots must be
    // back at their reset values.
    EXPECT_EQ(w.HoldsFresh(), c.fresh) << c.what;
    if (!c.fresh && !c.readFile) {
      EXPECT_TRUE(w.HoldsLaid(2.0f)) << c.what;
    }
    // The last slot of the last node is checked, so the file was read to its end.
    if (c.readFile) {
      EXPECT_EQ(w.Path().nodes[3].slots[2].rubber, 0.5f) << c.what;
    }
    EXPECT_EQ(HasMessage("Path info changed"), c.changed) << c.what;
  }
}

TEST(RubberFile, ASaveThatCannotBeWrittenSaysSoAndKeepsTheValues) {
  TempFolder t;
  RubberWorld w(3);
  w.Lay(1.0f);
  w.world.SavePathRubber();  // no data\knw folder
  EXPECT_TRUE(HasMessage("Could not save path rubber"));
  EXPECT_TRUE(w.HoldsLaid(1.0f)) << "the values stay in memory";
}

TEST(RubberFile, NothingHappensWithoutAConfigurationOrARubberPath) {
  TempFolder t;
  CreateFolder("data");
  CreateFolder("data\\knw");
  RubberWorld w(3);
  w.world.config = 0;
  w.world.SavePathRubber();
  w.world.config = 1;
  w.StraightPath(3, PATH_DRIVING);  // open: no rubber path
  w.world.SavePathRubber();
  // One check covers both saves, the one without a configuration and the one with an open path;
  // neither leaves a message.
  EXPECT_FALSE(FileExists("data\\knw\\HV_Crct.trs"));
  EXPECT_EQ(Messages.count, 0);
}
