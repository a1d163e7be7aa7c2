// The frame bundles of a single-player race: stamping, padding the own
// queue, an early send of a full bundle, received bundles that jump, and
// the reading of the packets inside.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/frame_loop.h"
#include "base/language.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "race/race.h"

namespace {

class FrameBundles : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    GameClockMs = 0;
    ConnectionCount = 1;
    OwnConnection = 0;
    MprPlayback = 0;
    ResetFrameBundles();
  }
  void TearDown() override { ResetFrameBundles(); }
  BundleQueue& Own() { return ClientInfo[0].bundles; }
  // The sub-packets of the next entry of the own queue, or -1.
  int Next(std::vector<uint8_t>* out = nullptr) {
    uint8_t entry[BUNDLE_ENTRY_MAX];
    int n = Own().ReadBundle(entry);
    if (out && n >= 0) out->assign(entry, entry + n);
    return n;
  }
};

TEST_F(FrameBundles, ASendFillsTheOwnQueueUpToTheStepTarget) {
  StepTarget = 5;
  const uint8_t horn[4] = {PKT_HORN, 3, 0, 0};
  AddFramePacket(horn, sizeof horn);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 5);
  SendFrameBundle();
  EXPECT_EQ(LastBundleFrame, 5);
  EXPECT_EQ(LastBundleStep, 5);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
  EXPECT_EQ(OutBundle[2], 5);  // the stamp
  std::vector<uint8_t> first;
  EXPECT_EQ(Next(&first), 5);  // the packets come first, four empty entries follow
  EXPECT_EQ(first, (std::vector<uint8_t>{4, PKT_HORN, 3, 0, 0}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Next(), 0);
  EXPECT_EQ(Next(), -1);
}

TEST_F(FrameBundles, AFullBundleIsSentEarlyAsOneMoreEntry) {
  StepTarget = 1;
  uint8_t big[100] = {PKT_SS_CONSTANTS};
  AddFramePacket(big, sizeof big);
  AddFramePacket(big, sizeof big);
  EXPECT_EQ(Own().bundleCount, 0);
  AddFramePacket(big, sizeof big);  // 6 + 3 x 101 passes 253
  EXPECT_EQ(Own().bundleCount, 1);
  SendFrameBundle();  // the same StepTarget: one more entry, no empties
  EXPECT_EQ(Own().bundleCount, 2);
  EXPECT_EQ(Next(), 202);
  EXPECT_EQ(Next(), 101);
  // A packet that can never fit is refused.
  uint8_t huge[250] = {};
  AddFramePacket(huge, sizeof huge);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
}

TEST_F(FrameBundles, AReceivedJumpOf120FramesIsFollowedBy119EmptyEntries) {
  FrameBase = 50;  // a network session
  BundleQueue& q = ClientInfo[1].bundles;
  const uint8_t a[5] = {0, 10, 0, 0, 0};  // channel, frame 10, lead 0, no packets
  StoreReceivedBundle(1, 5, a);
  EXPECT_EQ(q.bundleCount, 60);  // numbered from its first frame, FrameBase ahead
  EXPECT_EQ(q.firstFrame, 10);
  const uint8_t b[5] = {0, 130, 0, 0, 0};
  StoreReceivedBundle(1, 5, b);
  EXPECT_EQ(q.bundleCount, 180);
  uint8_t entry[BUNDLE_ENTRY_MAX];
  int entries = 0;
  while (q.ReadBundle(entry) >= 0) ++entries;
  EXPECT_EQ(entries, 50 + 120);
  // A payload shorter than its head is dropped.
  StoreReceivedBundle(1, 4, b);
  EXPECT_EQ(q.bundleCount, 180);
}

TEST_F(FrameBundles, FramesAreProcessedOnlyWhenEveryClientDelivered) {
  ConnectionCount = 2;
  StepTarget = 3;
  SendFrameBundle();
  EXPECT_FALSE(AreBundlesReady());
  ClientInfo[1].bundles.leaving = 1;
  EXPECT_TRUE(AreBundlesReady());
  ProcessFrameBundles();
  EXPECT_EQ(ProcessedFrame, 1);
  ConnectionCount = 1;
}

TEST_F(FrameBundles, PacketsAreReadByTypeAndShortOnesSkipped) {
  Race race;
  CurrentRace = &race;
  PlayerInfo info{};
  std::strcpy(info.name, "Ann");
  info.kind = PK_LOCAL;
  info.id = 7;
  ASSERT_NE(race.AddPlayer(info), nullptr);
  ProcessedFrame = 40;
  // A short finish (7 bytes), a zero-length end... the finish of id 7.
  const uint8_t packets[] = {7, PKT_FINISHED, 7, 0, 0, 1, 2, 3,               // too short: skipped
                             8, PKT_FINISHED, 7, 0, 0, 0x10, 0x27, 0, 0};  // 10000
  ReadGamePackets(0, sizeof packets, packets);
  ASSERT_EQ(race.resultCount, 1);
  EXPECT_EQ(race.results[0].totalTime, 10000);
  EXPECT_EQ(race.results[0].frame, 40);
  // A length running past the entry ends the walk.
  const uint8_t cut[] = {8, PKT_FINISHED, 7, 0};
  ReadGamePackets(0, sizeof cut, cut);
  EXPECT_EQ(race.resultCount, 1);
  race.FreePlayerSlots();
  CurrentRace = nullptr;
}

}  // namespace
