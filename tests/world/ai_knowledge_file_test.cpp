// The ".knw" knowledge file: its name, the round trip, and the files that
// are refused (another node count, an obsolete version, damaged counts)
// without touching what is held; files of versions 226 to 228 have no camber.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ai_race_rig.h"
#include "world/curve_segment.h"
#include "world/path_knowledge_file.h"
#include "world/racing_line.h"
#include "world/track_path.h"

namespace {

// Saves and loads what AI drivers know about a path, and feeds the loader hand-made files. The
// three helpers build such files from raw four-byte values and an eight-byte header: six letters,
// a zero and the version. After the header come the node count, the nodes, the curve count and the
// curves. The fixture fills a complete PathInfo from the sample track, so each load has real
// content to reproduce, replace or leave alone.
std::string Int(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Float(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Header(int version) { return std::string("KVPINF", 6) + '\0' + static_cast<char>(version); }

class KnowledgeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a missing path.
    ASSERT_TRUE(rig.LoadTrack());
    path = rig.world.drivingPath;
    k.Allocate(path);
    BuildCurves(path, &k, 0.9f, 0, 0, 4);
    k.CopyIdealX(path);
    k.CopyDirections(path);
    ASSERT_EQ(k.SetupData(path, 0.9f, 0, 0), 1);
    k.InitialSpeeds(path, 0.0f, 4, 9.0f, 150.0f);
    // A different camber at each node, so that values loaded into the wrong node show up.
    for (int i = 0; i < k.count; ++i) k.nodes[i].camber = 0.001f * i;
  }
  AiRaceRig rig;
  TrackPath* path = nullptr;
  PathInfo k;
};

TEST_F(KnowledgeFile, TheNameKeepsLettersAndDigitsAndDropsVowelsOfTrackAndConfiguration) {
  char name[KNOWLEDGE_NAME_SIZE];
  KnowledgeFileName(name, sizeof name, "^1A.d/a 7", "AR", 4);
  // Only the caret of "^1" is dropped and its digit stays, unlike in the driver file's name, where
  // both go.
  EXPECT_STREQ(name, "data\\knw\\1Ada7_AR_HV_Crct_PRO.knw");
  rig.world.SelectConfig(1, 1);
  KnowledgeFileName(name, sizeof name, "Ada", "AR", 0);
  EXPECT_STREQ(name, "data\\knw\\Ada_AR_HV_Crct_REV_NEWBIE.knw");
  rig.world.SelectConfig(1, 0);
}

TEST_F(KnowledgeFile, ARoundTripKeepsTheStoredFieldsAndTheCurves) {
  ASSERT_EQ(SavePathInfo(&k, "data\\knw\\t.knw"), 1);
  // Seven floats a node and three integers a curve: 100 nodes and 3 curves would make 8 + 4 + 2800
  // + 4 + 36 = 2852 bytes.
  EXPECT_EQ(rig.folder.ReadFile("data/knw/t.knw").size(), 8u + 4u + 28u * k.count + 4u + 12u * k.curveCount);
  PathInfo back;
  // Allocation for the same path comes first, since the loader compares the file's node count with
  // the one held.
  back.Allocate(path);
  ASSERT_EQ(LoadPathInfo(&back, "data\\knw\\t.knw"), 1);
  ASSERT_EQ(back.curveCount, k.curveCount);
  for (int i = 0; i < k.count; ++i) {
    EXPECT_EQ(back.nodes[i].IdealX, k.nodes[i].IdealX);
    EXPECT_EQ(back.nodes[i].speed, k.nodes[i].speed);
    EXPECT_EQ(back.nodes[i].grip, k.nodes[i].grip);
    EXPECT_EQ(back.nodes[i].driveGrip, k.nodes[i].driveGrip);
    EXPECT_EQ(back.nodes[i].camber, k.nodes[i].camber);
    EXPECT_EQ(back.nodes[i].dir[0], k.nodes[i].dir[0]);
  }
  for (int c = 0; c < k.curveCount; ++c) {
    EXPECT_EQ(back.curves[c].start, k.curves[c].start);
    EXPECT_EQ(back.curves[c].end, k.curves[c].end);
    EXPECT_EQ(back.curves[c].length, k.curves[c].length);
    // Not among the 12 bytes stored for a curve, so the loader sets it.
    EXPECT_EQ(back.curves[c].checked, 1);
  }
  EXPECT_EQ(back.SetupData(path, 0.9f, 0, 0), 1) << "the derived fields are rebuilt";
}

TEST_F(KnowledgeFile, RefusedFilesLeaveTheKnowledgeAsItWas) {
  const int n = k.count;
  std::string nodes;
  // All-zero nodes are valid in themselves, so each case below fails only for the fault it names.
  // In the curve case the end is n, one past the last node n - 1.
  for (int i = 0; i < n; ++i) nodes += std::string(28, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"another node count", Header(246) + Int(n + 1) + nodes + Int(0), "Wrong number of nodes"},
      {"obsolete", Header(225) + Int(n) + nodes + Int(0), "Obsolete info"},
      {"too new", Header(247) + Int(n) + nodes + Int(0), nullptr},
      {"cut short", Header(246) + Int(n) + nodes.substr(0, 100), nullptr},
      {"curve count too large", Header(246) + Int(n) + nodes + Int(100000), nullptr},
      {"curve node outside the path", Header(246) + Int(n) + nodes + Int(1) + Int(3) + Int(n) + Int(0), nullptr},
      {"not a number", Header(246) + Int(n) + Float(std::nanf("")) + nodes.substr(4) + Int(0), nullptr},
  };
  for (const Case& c : cases) {
    // Otherwise a message from an earlier case could satisfy the check below.
    rig.ForgetMessages();
    rig.folder.WriteFile("bad.knw", c.bytes);
    const float x = k.nodes[5].IdealX;
    const int curves = k.curveCount;
    EXPECT_EQ(LoadPathInfo(&k, "bad.knw"), 0) << c.what;
    // In the two curve cases the nodes are read in full before the fault appears, so they must not
    // be copied over until the curves have passed too.
    EXPECT_EQ(k.nodes[5].IdealX, x) << c.what;
    EXPECT_EQ(k.curveCount, curves) << c.what;
    if (c.message) {
      EXPECT_TRUE(rig.MessageSeen(c.message)) << c.what;
    }
  }
}

TEST_F(KnowledgeFile, OlderFilesHaveNoCamber) {
  const int n = k.count;
  std::string body;
  // Six floats a node, 24 bytes instead of 28.
  for (int i = 0; i < n; ++i) body += Float(1.5f) + Float(20.0f) + Float(9.0f) + Float(4.0f) + Float(1.0f) + Float(0.0f);
  rig.folder.WriteFile("old.knw", Header(228) + Int(n) + body + Int(0));
  ASSERT_EQ(LoadPathInfo(&k, "old.knw"), 1);
  // Node 7 held 0.007 from the fixture; the load has to clear it, not just leave it unread.
  EXPECT_EQ(k.nodes[7].camber, 0.0f);
  EXPECT_EQ(k.nodes[7].IdealX, 1.5f);
  EXPECT_EQ(k.nodes[7].dir[0], 1.0f);
  EXPECT_EQ(k.curveCount, 0);
}

}  // namespace
