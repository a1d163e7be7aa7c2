// Layout files on the sample track: written and read back record for record
// with their laps, older files converted, and a load sent as the clear, the
// laps and blocks of 16 records, one block a frame; a file whose count
// exceeds what it holds clears nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "platform/files.h"
#include "race/frame_stream.h"
#include "race/game_packets.h"
#include "race/layout_files.h"
#include "race/race_settings.h"
#include "support/session_rig.h"
#include "world/ground_queries.h"
#include "world/layout_objects.h"
#include "world/model_object_record.h"
#include "world/world.h"

namespace {

// Packets the race code hands to the plugged stream pile up here in sending order; SetUp and
// Deliver empty it, so a size check sees just what was sent since then.
std::vector<std::vector<uint8_t>> Sent;
int FramesSent = 0;

void Capture(const uint8_t* packet, int length) { Sent.emplace_back(packet, packet + length); }
void CountFrame() { ++FramesSent; }

class LayoutFiles : public ::testing::Test {
 protected:
  // The capture functions take the place of the real frame stream, so the packets of a load stop
  // in Sent and change the world only once Deliver reads them.
  void SetUp() override {
    ASSERT_TRUE(rig.LoadWorld());
    world = rig.world;
    FrameStream stream;
    stream.addPacket = Capture;
    stream.sendFrame = CountFrame;
    PlugFrameStream(stream);
    Sent.clear();
    FramesSent = 0;
  }
  // The load and the plugged stream are global state: a load that a failed assertion left half
  // sent is dropped before the ordinary bundles are plugged back in.
  void TearDown() override {
    AbandonLayoutLoad();
    PlugFrameBundlesIntoRace();
  }

  // A cone record beside path node n.
  LayoutObject Cone(int n, double dx, uint8_t heading) const {
    // The remainder lets callers pass any index from 0 up, such as the 600 cones of the big file,
    // on a path with fewer nodes.
    const FixedVec c = world->currentPath->nodes[n % world->currentPath->nodeCount].centre;
    LayoutObject r{};
    // World positions have 16 fraction bits and the record keeps 4 of them: an offset of 2.0 is
    // 131072, which becomes 32 after the shift.
    r.x = static_cast<int16_t>((c.x + static_cast<Fixed>(dx * 65536)) >> 12);
    r.y = static_cast<int16_t>(c.y >> 12);
    // Multiplying by 4096 undoes the shift, so the ground is asked at the rounded place the record
    // stores. The height keeps 2 fraction bits: 65536 becomes 4.
    r.z = static_cast<uint8_t>(GetGroundHeight(r.x * 4096, r.y * 4096, 0, 0) >> 14);
    r.model = 2;
    r.heading = heading;
    return r;
  }
  std::vector<LayoutObject> Records() const {
    std::vector<LayoutObject> out(world->layoutObjectCount);
    // Layout objects take the last layoutObjectCount places of the world's object list, hence the
    // start at objectCount minus that count.
    for (int k = 0; k < world->layoutObjectCount; ++k)
      PackLayoutObject(&out[k], static_cast<ModelObject*>(world->objects[world->objectCount - world->layoutObjectCount + k]));
    return out;
  }
  // Every captured packet read as this computer's own frame.
  void Deliver() {
    for (const auto& p : Sent) {
      // A bundle entry is one length byte followed by the packet, so a packet must stay below 256
      // bytes to be read back whole.
      std::vector<uint8_t> bundle = {static_cast<uint8_t>(p.size())};
      bundle.insert(bundle.end(), p.begin(), p.end());
      ReadGamePackets(0, static_cast<int>(bundle.size()), bundle.data());
    }
    Sent.clear();
  }
  void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(NativePath((std::string("data\\layout\\") + name + ".lyt").c_str()), std::ios::binary) << bytes;
  }

  SessionRig rig;
  World* world = nullptr;
};

// Builds the 12 bytes before the records. The count goes low byte first: 600 gives 88 and 2, and
// -3 gives 253 and 255.
std::string Header(int version, int count, int laps) {
  std::string s = "ZOVLYT";
  s += '\0';
  s += static_cast<char>(version);
  s += static_cast<char>(count & 255);
  s += static_cast<char>(count >> 8 & 255);
  s += static_cast<char>(laps);
  s += '\0';
  return s;
}

}  // namespace

TEST_F(LayoutFiles, ASavedLayoutLoadsBackRecordForRecordInBlocksOfSixteen) {
  // Twenty cones need two blocks, 16 and 4, and the headings 0, 7, up to 133 differ, so records
  // that change places are noticed.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(AddLayoutObject(Cone(i, 2.0, static_cast<uint8_t>(i * 7)), 0, 0), 1);
  const std::vector<LayoutObject> saved = Records();
  RaceLaps = 3;
  ASSERT_EQ(SaveLayout("HV1_cones", nullptr), 1);
  EXPECT_EQ(Layout.loadedState, 1);
  EXPECT_STREQ(Layout.layoutName, "HV1_cones");

  std::ifstream in(NativePath("data\\layout\\HV1_cones.lyt"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 12u + 20 * 8);
  EXPECT_EQ(bytes.substr(0, 12), Header(247, 20, 3));

  // Another lap count than the saved one, so the 3 found after Deliver can have come only from the
  // file.
  RaceLaps = 1;
  ASSERT_EQ(LoadLayout("HV1_cones", nullptr, 0), 1);
  EXPECT_EQ(Layout.loadedState, 2);
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_EQ(Sent[0], (std::vector<uint8_t>{PKT_LAYOUT_EDIT, LAYOUT_CLEAR, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Sent[1], (std::vector<uint8_t>{PKT_CHANGE_LAPS, 3, 0, 0}));
  Deliver();
  EXPECT_EQ(world->layoutObjectCount, 0) << "the clear comes first";
  EXPECT_EQ(RaceLaps, 3);

  std::vector<int> counts, lastFlags;
  while (LayoutLoading()) {
    SendLayoutChunk();
    ASSERT_EQ(Sent.size(), 1u);
    ASSERT_EQ(Sent[0].size(), static_cast<size_t>(LAYOUT_BLOCK_SIZE));
    counts.push_back(Sent[0][1]);
    lastFlags.push_back(Sent[0][2]);
    Deliver();
  }
  EXPECT_EQ(counts, (std::vector<int>{16, 4}));
  EXPECT_EQ(lastFlags, (std::vector<int>{0, 1}));
  // The count covers the whole load: two frames for two blocks means that the clear and the laps
  // asked for none of their own.
  EXPECT_EQ(FramesSent, 2) << "each block goes out with its frame at once";
  const std::vector<LayoutObject> loaded = Records();
  ASSERT_EQ(loaded.size(), saved.size());
  EXPECT_EQ(std::memcmp(loaded.data(), saved.data(), saved.size() * 8), 0);
}

TEST_F(LayoutFiles, AnOlderFileIsConvertedAndNoLapsAreSentAsOne) {
  const LayoutObject cone = Cone(5, 2.0, 77);
  std::string bytes = Header(245, 1, 0);
  // The older record has the height as 16 bits at four times the newer scale: a height byte of 10
  // is written as 40 and must come back as 10. The record is 8 bytes in both forms.
  const int16_t old[3] = {cone.x, cone.y, static_cast<int16_t>(cone.z << 2)};
  bytes.append(reinterpret_cast<const char*>(old), sizeof old);
  bytes += static_cast<char>(cone.model);
  bytes += static_cast<char>(cone.heading);
  WriteFile("HV1_old", bytes);
  ASSERT_EQ(LoadLayout("HV1_old", nullptr, 1), 1);
  EXPECT_EQ(Layout.loadedState, 1);
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_EQ(Sent[1][1], 1);
  SendLayoutChunk();
  Deliver();
  ASSERT_EQ(world->layoutObjectCount, 1);
  const LayoutObject got = Records()[0];
  EXPECT_EQ(std::memcmp(&got, &cone, 8), 0);
}

TEST_F(LayoutFiles, ACountBeyondTheFileClearsNothingAndOneAbove512LoadsTheFirst512) {
  ASSERT_EQ(AddLayoutObject(Cone(3, 2.0, 0), 0, 0), 1);
  // One record follows the header in both files: a count of 5 promises 40 bytes where 8 are
  // present, and -3 matches nothing the file could hold.
  for (int count : {5, -3}) {
    std::string bytes = Header(247, count, 2);
    const LayoutObject cone = Cone(4, 2.0, 0);
    bytes.append(reinterpret_cast<const char*>(&cone), 8);
    WriteFile("HV1_broken", bytes);
    EXPECT_EQ(LoadLayout("HV1_broken", nullptr, 0), 0) << count;
    EXPECT_TRUE(Sent.empty()) << "no clear is sent for a broken file";
    EXPECT_FALSE(LayoutLoading());
    EXPECT_EQ(world->layoutObjectCount, 1);
  }

  std::string bytes = Header(247, 600, 2);
  for (int i = 0; i < 600; ++i) {
    // The offset grows by 0.2 after every 60 cones, from 1.0 to 2.8.
    const LayoutObject cone = Cone(i, 1.0 + (i / 60) * 0.2, 0);
    bytes.append(reinterpret_cast<const char*>(&cone), 8);
  }
  WriteFile("HV1_big", bytes);
  ASSERT_EQ(LoadLayout("HV1_big", nullptr, 0), 1);
  Deliver();
  int blocks = 0, records = 0;
  while (LayoutLoading()) {
    SendLayoutChunk();
    ++blocks;
    records += Sent.back()[1];
    Deliver();
  }
  // 512 records in blocks of 16 make 32 blocks; the other 88 records of the file are not sent.
  EXPECT_EQ(blocks, 32);
  EXPECT_EQ(records, WORLD_MAX_LAYOUT_OBJECTS);
  EXPECT_LE(world->layoutObjectCount, WORLD_MAX_LAYOUT_OBJECTS);
}

TEST_F(LayoutFiles, ATypedNameStaysInTheLayoutFolder) {
  char path[64];
  MakeLayoutPath(path, sizeof path, "..\\..\\cfg");
  // The backslashes are dropped and the dots stay, so no folder step is left in the name.
  EXPECT_STREQ(path, "data\\layout\\....cfg.lyt");
  MakeLayoutPath(path, sizeof path, "abcdefghijklmnopqrstuvwxyz0123456789");
  // The name is cut to 31 characters, 26 letters and 5 digits. The whole path is then 47
  // characters, so the cut comes from the name's limit and not from the 64-byte buffer.
  EXPECT_STREQ(path, "data\\layout\\abcdefghijklmnopqrstuvwxyz01234.lyt");
}
