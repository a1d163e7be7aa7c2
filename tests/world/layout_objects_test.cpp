// Layout objects on the loaded sample track: the 8-byte record, the ground
// probes that find the height again, the refusals of an add, the edits of
// the layout packets and the check of the autocross markers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "sound/sound_samples.h"
#include "support/sound_test_support.h"
#include "support/temp_folder.h"
#include "surface_fixtures.h"
#include "world/ground_queries.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world_fixtures.h"

namespace {

using world_fixtures::M;

constexpr float kPiF = 3.14159265358979f;

class LayoutObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(world_fixtures::LoadGeneratedSampleTrack(&world), 1);
    ASSERT_NE(world.currentPath, nullptr);
    ASSERT_GT(world.currentPath->nodeCount, 10);
    baseCount = world.objectCount;
    ground = GetGroundHeight(Node(0).x, Node(0).y, 0, 0);
  }
  void TearDown() override {
    ClearAutocrossInfo();
    ProgramMode = MODE_NORMAL;
  }

  FixedVec Node(int n) const { return world.currentPath->nodes[n].centre; }

  // A record at path node n (on the road), moved sideways by dx metres.
  LayoutObject At(int n, double dx = 0.0, uint8_t model = 2, uint8_t heading = 128) const {
    LayoutObject r{};
    r.x = static_cast<int16_t>((Node(n).x + static_cast<Fixed>(dx * M)) >> 12);
    r.y = static_cast<int16_t>(Node(n).y >> 12);
    r.z = static_cast<uint8_t>(GetGroundHeight(r.x * 4096, r.y * 4096, 0, 0) >> 14);
    r.model = model;
    r.heading = heading;
    return r;
  }
  LayoutObject Marker(int n, int halfWidth, int checkpoint) const {
    LayoutObject r = At(n, 0.0, 0);
    r.markerFlags = static_cast<uint8_t>(LAYOUT_MARKER | halfWidth << 2 | checkpoint);
    return r;
  }
  static void Edit(int operation, const LayoutObject& r) {
    uint8_t packet[LAYOUT_EDIT_SIZE] = {46, static_cast<uint8_t>(operation)};
    std::memcpy(packet + 4, &r, sizeof r);
    ApplyLayoutEdit(packet);
  }

  TempFolder folder;
  World world;
  int baseCount = 0;
  Fixed ground = 0;
};

}  // namespace

TEST_F(LayoutObjects, PackingKeepsPlaceToSixteenthsAndHeadingAsAByte) {
  struct Case {
    double x, y, height, heading;
    uint32_t flags;
    int width, checkpoint, model;
    LayoutObject expected;
  };
  const Case cases[] = {
      // x and y in 1/16 m, truncating; height in 1/4 m.
      {10.0, -3.0, 1.0, -kPiF, 0x08, 0, 0, 2, {160, -48, 4, 0, 2, 0}},
      {10.07, 0.06, 0.3, 0.0, 0x08, 0, 0, 0, {161, 0, 1, 0, 0, 128}},
      {0.0, 0.0, 0.0, kPiF - 2 * kPiF / 256, 0x08, 0, 0, 2, {0, 0, 0, 0, 2, 255}},
      {0.0, 0.0, 0.0, kPiF, 0x08, 0, 0, 2, {0, 0, 0, 0, 2, 0}},  // pi wraps to -pi
      // Markers: bit 7, the half width in bits 2-5, the checkpoint number, model 0.
      {1.0, 1.0, 0.0, 0.0, MF_CHECKPOINT, 8, 0, 5, {16, 16, 0, 0x80 | 8 << 2, 0, 128}},
      {1.0, 1.0, 0.0, 0.0, MF_CHECKPOINT, 15, 3, 5, {16, 16, 0, 0x80 | 15 << 2 | 3, 0, 128}},
      {1.0, 1.0, 0.0, 0.0, MF_PLACE, 0, 0, 5, {16, 16, 0, 0x80, 0, 128}},
  };
  for (const Case& c : cases) {
    const FixedVec p = {static_cast<Fixed>(c.x * M), static_cast<Fixed>(c.y * M), 0};
    ModelObject o(&p);
    o.height = static_cast<float>(c.height);
    o.heading = static_cast<float>(c.heading);
    o.flags = c.flags;
    o.markerWidth = static_cast<uint8_t>(c.width);
    o.placeNumber = static_cast<uint8_t>(c.checkpoint);
    o.modelIndex = static_cast<int16_t>(c.model);
    LayoutObject r;
    PackLayoutObject(&r, &o);
    EXPECT_EQ(std::memcmp(&r, &c.expected, sizeof r), 0)
        << c.x << " " << c.heading << ": " << r.x << " " << r.y << " " << int(r.z) << " " << int(r.markerFlags) << " "
        << int(r.model) << " " << int(r.heading);
  }
}

TEST_F(LayoutObjects, UnpackingFindsTheGroundWithinTheTwoProbes) {
  // The probes run from z + 2 m, then z + 6 m, down to z - 4 m: ground
  // more than 4 m below the stored height is not found.
  struct Case {
    double above;  // stored height above the ground, metres
    bool found;
  };
  for (const Case& c : {Case{0.0, true}, Case{3.75, true}, Case{4.5, false}, Case{10.0, false}}) {
    LayoutObject r = At(0);
    r.z = static_cast<uint8_t>((ground + static_cast<Fixed>(c.above * M)) >> 14);
    FixedVec p;
    float height = -1, heading, pitch = 9, roll = 9;
    EXPECT_EQ(UnpackLayoutObject(r, &p, &height, &heading, &pitch, &roll), c.found) << c.above;
    if (!c.found) continue;
    EXPECT_NEAR(height, ground / 65536.0f, 0.01f) << c.above;
    EXPECT_EQ(p.x, r.x * 4096);
    EXPECT_NEAR(heading, 0.0f, 1e-6f);
    EXPECT_NEAR(pitch, 0.0f, 0.1f);  // the sample road lies nearly level
    EXPECT_NEAR(roll, 0.0f, 0.1f);
  }
  // Without graphics the stored height stands and nothing is probed.
  ProgramMode = MODE_NOGFX;
  LayoutObject r = At(0);
  r.z = 200;
  FixedVec p;
  float height, heading, pitch, roll;
  EXPECT_TRUE(UnpackLayoutObject(r, &p, &height, &heading, &pitch, &roll));
  EXPECT_FLOAT_EQ(height, 50.0f);
  EXPECT_EQ(p.z, 200 << 14);
}

TEST_F(LayoutObjects, AnAddIsRefusedForEachReasonAndLeavesTheWorldAsItWas) {
  ASSERT_GE(world.duplicatorCount, 3);
  ASSERT_FALSE(world.duplicators[1].flags & 2) << "the gantry is no layout object";
  EXPECT_EQ(AddLayoutObject(At(0, 0, world.duplicatorCount), 0, 0), 0) << "model beyond the table";
  EXPECT_EQ(AddLayoutObject(At(0, 0, 1), 0, 0), 0) << "model without flag bit 1";
  ASSERT_EQ(AddLayoutObject(Marker(1, 0, 0), 0, 0), 1);
  EXPECT_EQ(AddLayoutObject(Marker(2, 0, 0), 0, 0), 0) << "second start position";
  ASSERT_EQ(AddLayoutObject(Marker(3, 5, 0), 0, 0), 1);
  EXPECT_EQ(AddLayoutObject(Marker(4, 7, 0), 0, 0), 0) << "second finish line";
  ASSERT_EQ(AddLayoutObject(At(5), 1, 0), 1);
  EXPECT_EQ(AddLayoutObject(At(5, 0.1), 1, 0), 0) << "overlap when checking";
  EXPECT_EQ(AddLayoutObject(At(5, 0.1), 0, 0), 1) << "no overlap test asked";
  EXPECT_EQ(world.layoutObjectCount, 4);
  EXPECT_EQ(world.objectCount, baseCount + 4);

  // The 512th layout object is taken, the 513th refused.
  for (int k = world.layoutObjectCount; k < WORLD_MAX_LAYOUT_OBJECTS; ++k)
    ASSERT_EQ(AddLayoutObject(At(k % world.currentPath->nodeCount, 2.0 + (k / 64) * 0.3, 0), 0, 0), 1) << k;
  EXPECT_EQ(AddLayoutObject(At(6, -2.0), 0, 0), 0);
  EXPECT_EQ(world.layoutObjectCount, WORLD_MAX_LAYOUT_OBJECTS);

  // A full object array.
  world.ClearLayoutObjects();
  const int saved = world.objectCount;
  world.objectCount = WORLD_MAX_OBJECTS;
  EXPECT_EQ(AddLayoutObject(At(6), 0, 0), 0);
  world.objectCount = saved;

  // No world.
  World* current = CurrentWorld;
  CurrentWorld = nullptr;
  EXPECT_EQ(AddLayoutObject(At(6), 0, 0), 0);
  CurrentWorld = current;
}

TEST_F(LayoutObjects, EditsAddRemoveOnAllEightBytesAndClear) {
  ServerSide = 1;
  const LayoutObject cone = At(2, 0.0, 2, 40);
  Edit(LAYOUT_ADD, cone);
  Edit(LAYOUT_ADD, At(4, 0.0, 0, 90));
  ASSERT_EQ(world.layoutObjectCount, 2);
  Edit(LAYOUT_ADD, At(2, 0.05, 2, 40));  // overlaps the first: refused
  EXPECT_EQ(world.layoutObjectCount, 2);
  ModelObject* added = static_cast<ModelObject*>(world.objects[baseCount]);
  EXPECT_EQ(added->modelIndex, 2);
  EXPECT_NE(added->body, nullptr) << "the bodies were made again";

  LayoutObject turned = cone;
  turned.heading = 41;
  Edit(LAYOUT_REMOVE, turned);
  EXPECT_EQ(world.layoutObjectCount, 2) << "a heading byte that differs matches nothing";
  Edit(LAYOUT_REMOVE, cone);
  EXPECT_EQ(world.layoutObjectCount, 1);
  EXPECT_EQ(world.objectCount, baseCount + 1);
  LayoutObject left;
  PackLayoutObject(&left, static_cast<ModelObject*>(world.objects[baseCount]));
  EXPECT_EQ(left.heading, 90);

  Edit(LAYOUT_ADD, Marker(1, 0, 0));
  Edit(7, cone);  // an unknown operation does nothing
  EXPECT_EQ(world.layoutObjectCount, 2);
  Edit(LAYOUT_CLEAR, cone);
  EXPECT_EQ(world.layoutObjectCount, 0);
  EXPECT_EQ(world.objectCount, baseCount);
  EXPECT_FALSE(LayoutHasStartPosition());
}

TEST_F(LayoutObjects, ARefusedEditSoundsExceptOnAGuest) {
  ManualSound sound;
  const int32_t multiplayer = InMultiplayer, server = ServerSide;
  auto refusedKeyPlayed = [] {
    for (int i = 0; i < SoundChannelCount; ++i)
      if (SoundChannelTable[i].sample == &SoundSamples[SAMPLE_INVALID_KEY] && SoundChannelTable[i].leftGain == 0.5f &&
          SoundChannelTable[i].rightGain == 0.5f)
        return true;
    return false;
  };
  struct Case {
    int32_t inMultiplayer, serverSide;
    bool sounds;
  } cases[] = {{0, 1, true}, {1, 1, true}, {1, 0, false}};
  Edit(LAYOUT_ADD, Marker(1, 0, 0));
  ASSERT_TRUE(LayoutHasStartPosition());
  for (const Case& c : cases) {
    InMultiplayer = c.inMultiplayer, ServerSide = c.serverSide;
    SoundChannelCount = 0;
    Edit(LAYOUT_ADD, At(6, 0.0, 2));
    EXPECT_FALSE(refusedKeyPlayed()) << "an accepted add is quiet";
    Edit(LAYOUT_ADD, Marker(3, 0, 0));  // a second start position
    EXPECT_EQ(refusedKeyPlayed(), c.sounds) << c.inMultiplayer << " " << c.serverSide;
    Edit(LAYOUT_REMOVE, At(6, 0.0, 2));
  }
  InMultiplayer = multiplayer, ServerSide = server;
  EXPECT_EQ(world.layoutObjectCount, 1);
}

TEST(LayoutObjectsOnASlope, PitchAndRollSitTheObjectOnTheGround) {
  // A road rising 2 m over 10 m northwards: at its middle the object's up
  // axis, turned by its heading, pitch and roll, is the ground's normal.
  surface_fixtures::StraightRoad road(2.0f);
  ProgramMode = MODE_NORMAL;
  for (uint8_t headingByte : {uint8_t{128}, uint8_t{64}, uint8_t{192}, uint8_t{150}, uint8_t{0}}) {
    LayoutObject r{};
    r.x = 16, r.y = 5 * 16, r.z = 4;  // (1, 5) at 1 m
    r.heading = headingByte;
    FixedVec p;
    float height, heading, pitch, roll;
    ASSERT_TRUE(UnpackLayoutObject(r, &p, &height, &heading, &pitch, &roll)) << int(headingByte);
    EXPECT_NEAR(height, 1.0f, 0.05f);
    // The probe runs from point - vector to point: 2 m above to 2 m below.
    const FixedVec point = {p.x, p.y, p.z - 2 * 65536}, down = {0, 0, -4 * 65536};
    ContactHit hit{};
    ASSERT_EQ(IntersectWorldObjects(&point, &down, &hit), 1);
    FixedMatrix m;
    RotationZXY(&m, static_cast<int>(heading * 10430.378f), static_cast<int>(pitch * 10430.378f),
                static_cast<int>(roll * 10430.378f));
    const float up[3] = {m.m[2] / 65536.0f, m.m[5] / 65536.0f, m.m[8] / 65536.0f};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(up[k], hit.normal[k], 0.01f) << int(headingByte) << " axis " << k;
    EXPECT_GT(std::fabs(pitch) + std::fabs(roll), 0.25f) << "the slope tilts it";
  }
  // Facing up the slope it pitches nose up and does not roll; facing across
  // it, it rolls.
  LayoutObject r{};
  r.x = 16, r.y = 5 * 16, r.z = 4, r.heading = 128;
  FixedVec p;
  float height, heading, pitch, roll;
  ASSERT_TRUE(UnpackLayoutObject(r, &p, &height, &heading, &pitch, &roll));
  EXPECT_NEAR(pitch, std::atan(0.3f), 0.02f);
  EXPECT_NEAR(roll, 0.0f, 0.01f);
  r.heading = 64;
  ASSERT_TRUE(UnpackLayoutObject(r, &p, &height, &heading, &pitch, &roll));
  EXPECT_NEAR(pitch, 0.0f, 0.01f);
  EXPECT_NEAR(std::fabs(roll), std::atan(0.3f), 0.02f);
}

TEST_F(LayoutObjects, ABlockAddsAtMostSixteenRecords) {
  uint8_t packet[LAYOUT_BLOCK_SIZE] = {47, 200, 1};
  for (int i = 0; i < LAYOUT_BLOCK_RECORDS; ++i) {
    const LayoutObject r = At(i, 0.0, 2);
    std::memcpy(packet + 4 + i * 8, &r, 8);
  }
  ReceiveLayoutChunk(packet);
  EXPECT_EQ(world.layoutObjectCount, LAYOUT_BLOCK_RECORDS);
}

TEST_F(LayoutObjects, TheMarkersAreCheckedWithTheirTexts) {
  struct Case {
    std::vector<int> checkpoints;  // checkpoint numbers of the markers, 0 the finish
    int count;
    std::string text;
  };
  const Case cases[] = {
      {{1}, 0, TXT_3a_actnofin},
      {{0}, 0, TXT_3a_actfnnoc},
      {{0, 1, 3}, 0, "Checkpoint 2 not found"},
      {{0, 1}, 2, TXT_3a_aconechk},
      {{0, 1, 2}, 3, "Autocross : 2 checkpoints"},
      {{0, 1, 2, 3}, 4, "Autocross : 3 checkpoints"},
  };
  for (const Case& c : cases) {
    world.ClearLayoutObjects();
    int node = 1;
    for (int k : c.checkpoints) ASSERT_EQ(AddLayoutObject(Marker(node += 3, 4, k), 0, 0), 1);
    ClearMessages();
    CheckAutocrossMarkers(1);
    EXPECT_EQ(LayoutCheckpoints.checkpointCount, c.count) << c.text;
    EXPECT_EQ(world_fixtures::LastMessageLine(), c.text);
    if (c.count) {
      EXPECT_EQ(world.GetCheckpointCount(), c.count);
    }
  }
  // The finish line's entry: its place, its orientation and its half width.
  const LayoutCheckpoint& finish = LayoutCheckpoints.checkpoints[0];
  EXPECT_EQ(finish.halfWidth, 4 * M);
  EXPECT_EQ(finish.position.x, At(4).x * 4096);
  EXPECT_NEAR(finish.normal[1] / 65536.0, 1.0, 1e-3);  // heading byte 128 is heading 0

  // A start position is the session's start place.
  world.ClearLayoutObjects();
  ASSERT_EQ(AddLayoutObject(Marker(7, 0, 0), 0, 0), 1);
  CheckAutocrossMarkers(0);
  EXPECT_EQ(LayoutCheckpoints.autocrossStart, 1);
  EXPECT_EQ(Layout.startPosition.x, At(7).x * 4096);
  EXPECT_NEAR(Layout.startPosition.z, GetGroundHeight(Node(7).x, Node(7).y, 0, 0), M / 100);
}

TEST_F(LayoutObjects, NoMarkersOnATrackWithoutCheckpointsSaysSo) {
  world.checkpointCount = 0;
  ClearMessages();
  CheckAutocrossMarkers(1);
  EXPECT_EQ(world_fixtures::LastMessageLine(), std::string(TXT_3a_actnochk));
  EXPECT_EQ(LayoutCheckpoints.checkpointCount, 0);
}
