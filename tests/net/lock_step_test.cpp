// Lock-step between computers over loopback connections: the bundles the
// host sends and relays, the placing of received bundles, the frames
// processed only when every client delivered them, and a packet read at the
// same frame on every computer.
#include <gtest/gtest.h>

#include <string>

#include "lock_step_support.h"
#include "race/race_settings.h"

using namespace net_test;

namespace {

using LockStepHost = LockStep;

// The stamp and lead value of a bundle that arrived at a scripted guest.
int StampOf(const ScriptedGuest::Arrival& a) { return a.body[0] | a.body[1] << 8; }
int LeadOf(const ScriptedGuest::Arrival& a) { return static_cast<int16_t>(a.body[2] | a.body[3] << 8); }

TEST_F(LockStepHost, ABundleCarriesTheStepAndEachRecipientsLeadAndPadsTheOwnQueue) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  ClientInfo[1].bundles.lead = 3;
  ClientInfo[2].bundles.lead = -2;
  // Past 65535 only the low 16 bits travel.
  StepTarget = ProcessedFrame = 65600;
  for (int c = 0; c < 3; ++c) ClientInfo[c].bundles.bundleCount = 65600;
  const uint8_t horn[4] = {PKT_HORN, 2, 0, 0};
  AddFramePacket(horn, sizeof horn);
  SendFrameBundle();
  ASSERT_EQ(ann.Receive(1), 1u);
  ASSERT_EQ(bob.Receive(1), 1u);
  EXPECT_EQ(StampOf(ann.arrivals[0]), 64);
  EXPECT_EQ(LeadOf(ann.arrivals[0]), 3);
  EXPECT_EQ(LeadOf(bob.arrivals[0]), -2);
  EXPECT_EQ(std::vector<uint8_t>(ann.arrivals[0].body.begin() + 4, ann.arrivals[0].body.end()),
            (std::vector<uint8_t>{4, PKT_HORN, 2, 0, 0}));
  EXPECT_EQ(LastBundleFrame, 65600 + SESSION_FRAME_BASE);
  EXPECT_EQ(Entries(0), SESSION_FRAME_BASE);
  // The guest places the host's bundle the same way.
  EXPECT_EQ(ann.queues[0].count, 64 + SESSION_FRAME_BASE);
}

TEST_F(LockStepHost, AFullBundleSentEarlyIsOneMoreEntryAndAJumpOf120FramesAddsItsEmptyEntries) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  NetworkDebug = 1;
  StepTarget = 10;
  // The host: three big packets overflow the bundle at one StepTarget.
  uint8_t big[100] = {PKT_SS_CONSTANTS};
  for (int i = 0; i < 3; ++i) AddFramePacket(big, sizeof big);
  EXPECT_TRUE(Shown("Emergency Complete Send"));
  SendFrameBundle();
  EXPECT_EQ(ClientInfo[0].bundles.bundleCount, 10 + SESSION_FRAME_BASE + 1);
  ASSERT_EQ(ann.Receive(2), 2u);
  EXPECT_EQ(ann.queues[0].count, 10 + SESSION_FRAME_BASE + 1);
  EXPECT_EQ(ann.queues[0].entries.size(), static_cast<size_t>(SESSION_FRAME_BASE + 1));
  // A guest: stamps 20, then 140 (a jump of 120 frames), then 140 again;
  // the host and the other guest place them alike.
  ann.SendBundle(20, Wind(1));
  ASSERT_TRUE(PollUntilDelivered(1, 20 + SESSION_FRAME_BASE));
  EXPECT_EQ(Entries(1), SESSION_FRAME_BASE);
  ann.SendBundle(140, {});
  ASSERT_TRUE(PollUntilDelivered(1, 140 + SESSION_FRAME_BASE));
  EXPECT_EQ(Entries(1), SESSION_FRAME_BASE + 120);  // the bundle and 119 empty entries
  ann.SendBundle(140, Wind(2));
  ASSERT_TRUE(PollUntilDelivered(1, 140 + SESSION_FRAME_BASE + 1));
  EXPECT_EQ(Entries(1), SESSION_FRAME_BASE + 120 + 1);
  bob.Receive(2 + 3);
  EXPECT_EQ(bob.queues[1].count, 140 + SESSION_FRAME_BASE + 1);
  EXPECT_EQ(bob.queues[1].entries.size(), static_cast<size_t>(SESSION_FRAME_BASE + 120 + 1));
  EXPECT_EQ(ann.queues[1].count, 140 + SESSION_FRAME_BASE + 1);  // its own, as it keeps it
  EXPECT_TRUE(Shown("SET Deduct 20"));
}

// Each case: what the host knows of Bob, whether Bob still gets Ann's
// bundle, and what the host shows (network debugging on).
struct RelayCase {
  const char* name;
  void (*setUp)();
  bool bobGetsIt;
  bool annHearsBobLeave;
  const char* shown;
  int bobJoinedAfter;  // a connection that is not joined yet takes the relay and stays so
};

const RelayCase RelayCases[] = {
    {"joined", [] {}, true, false, nullptr, 1},
    {"leaving", [] { ClientInfo[2].bundles.leaving = 1; }, false, true, "Sent client leave packet again [2]", 1},
    {"fatal", [] { NetConnections[1].fatal = 1; }, false, false, "Won't forward to guest with fatal error [2]", 1},
    {"not yet joined", [] { NetConnections[1].joined = 0; }, true, false, nullptr, 0},
    {"counted past the connections", [] { ClientInfo[1].forwardCount = 5; }, true, false, "Corrected 1's NumToFoward", 1},
    {"beyond the forward count", [] { ClientInfo[1].forwardCount = 1; }, false, false, nullptr, 1},
};

TEST_F(LockStepHost, AGuestsBundleIsRelayedToTheOtherGuestsItsForwardCountReaches) {
  for (const RelayCase& c : RelayCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NetworkDebug = 1;
    ScriptedGuest& ann = AddGuest(7, "Ann");
    ScriptedGuest& bob = AddGuest(9, "Bob");
    c.setUp();
    ann.SendBundle(0, Wind(1));
    ASSERT_TRUE(PollUntilDelivered(1, SESSION_FRAME_BASE));
    bob.Receive(c.bobGetsIt ? 1 : 0);
    ann.Receive(c.annHearsBobLeave ? 1 : 0);
    if (c.bobGetsIt) {
      ASSERT_EQ(bob.arrivals.size(), 1u);
      EXPECT_EQ(bob.arrivals[0].client, 1);  // named by Ann's UCID
      EXPECT_EQ(bob.queues[1].count, SESSION_FRAME_BASE);
      EXPECT_EQ(NetConnections[1].joined, c.bobJoinedAfter);
    } else {
      EXPECT_TRUE(bob.arrivals.empty());
    }
    if (c.annHearsBobLeave) {
      ASSERT_EQ(ann.arrivals.size(), 1u);
      EXPECT_EQ(ann.arrivals[0].channel, CH_INDIVIDUAL);
      EXPECT_EQ(ann.arrivals[0].body, (std::vector<uint8_t>{PKT_CLIENT_LEAVE, 2, 9, 0}));
    } else {
      EXPECT_TRUE(ann.arrivals.empty());  // never its own bundle back
    }
    if (c.shown) {
      EXPECT_TRUE(Shown(c.shown));
    }
  }
}

TEST_F(LockStepHost, NothingIsSentToALeavingOrFailedGuest) {
  NetworkDebug = 1;
  ScriptedGuest& ann = AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  ClientInfo[1].bundles.leaving = 1;
  NetConnections[1].fatal = 1;
  SendFrameBundle();
  ann.Receive(0);
  bob.Receive(0);
  for (const auto& a : ann.arrivals) EXPECT_NE(a.channel, CH_BUNDLE);
  for (const auto& a : bob.arrivals) EXPECT_NE(a.channel, CH_BUNDLE);
  EXPECT_TRUE(Shown("Won't send to leaving guest"));
  EXPECT_TRUE(Shown("Won't send to guest with fatal error"));
}

TEST_F(LockStepHost, AFrameIsReadWhenEveryClientDeliveredItInClientOrderAndRemovalsFollowIt) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  StepTarget = 1;
  SendFrameBundle();
  // Bob's wind 2 arrives first, Ann's wind 1 later: Ann's still reads first.
  bob.SendBundle(0, Wind(2));
  ASSERT_TRUE(PollUntilDelivered(2, SESSION_FRAME_BASE));
  EXPECT_FALSE(AreBundlesReady());
  ClientInfo[1].bundles.removePending = 1;  // as a leave packet read earlier would
  ann.SendBundle(0, Wind(1));
  ASSERT_TRUE(PollUntilDelivered(1, SESSION_FRAME_BASE));
  ASSERT_TRUE(AreBundlesReady());
  WindLevel = 0;
  ProcessFrameBundles();
  EXPECT_EQ(WindLevel, 2);
  EXPECT_EQ(ProcessedFrame, 1);
  // Ann was read in that frame, then removed: Bob's record took her place.
  EXPECT_EQ(ConnectionCount, 2);
  EXPECT_EQ(ClientInfo[1].UCID, 9);
  EXPECT_EQ(NetConnectionCount.load(), 1);
  EXPECT_EQ(NetConnections[0].clientIndex, 1);
  EXPECT_TRUE(Shown("Ann^8 disconnected"));
  EXPECT_EQ(NoSyncBefore, 1 + SYNC_AFTER_REMOVAL_FRAMES);
}

TEST_F(LockStepHost, ALeavingClientWithAnEmptyQueueIsNotWaitedFor) {
  AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  StepTarget = 1;
  SendFrameBundle();
  bob.SendBundle(0, {});
  ASSERT_TRUE(PollUntilDelivered(2, SESSION_FRAME_BASE));
  EXPECT_FALSE(AreBundlesReady());
  ClientInfo[1].bundles.leaving = 1;
  ClientInfo[1].bundles.removePending = 1;
  ASSERT_TRUE(AreBundlesReady());
  ProcessFrameBundles();
  EXPECT_EQ(ConnectionCount, 2);
  EXPECT_EQ(ClientInfo[1].UCID, 9);
  // A bundle of a leaving client is dropped, not stored.
  ClientInfo[1].bundles.leaving = 1;
  const int before = ClientInfo[1].bundles.bundleCount;
  bob.SendBundle(5, Wind(1));
  const int individual = ReceivedPackets.individualCount;
  bob.SendPayload({CH_INDIVIDUAL, PKT_HORN, 0, 0, 0});  // arrives after the bundle
  ASSERT_TRUE(PollUntil([&] { return ReceivedPackets.individualCount > individual; }));
  EXPECT_EQ(ClientInfo[1].bundles.bundleCount, before);
}

TEST_F(LockStepHost, WithNoFrameLagAPacketIsReadAtTheSameFrameOnBothComputers) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  FrameLag = 0;
  WindLevel = 0;
  int hostFrame = -1, lastBundleBeforeSend = -1;
  for (int step = 0; step <= 200; ++step) {
    StepTarget = step;
    if (step == 60) {
      lastBundleBeforeSend = LastBundleFrame;
      const uint8_t wind[4] = {PKT_CHANGE_WIND, 2, 0, 0};
      AddFramePacket(wind, sizeof wind);
      SendFrameBundle();
    } else if (LastBundleFrame < StepTarget) {
      SendFrameBundle();
    }
    if (ann.lastBundleFrame < step) ann.SendBundle(step, {});
    PollUntil([&] { return ClientInfo[1].bundles.bundleCount >= ann.lastBundleFrame; });
    ann.Receive(0);
    while (ProcessedFrame < StepTarget - FrameLag && AreBundlesReady()) {
      ProcessFrameBundles();
      if (WindLevel == 2 && hostFrame < 0) hostFrame = ProcessedFrame - 1;
    }
    ann.Process(step);
  }
  ASSERT_GE(hostFrame, 0);
  ASSERT_EQ(ann.read.size(), 1u);
  EXPECT_EQ(ann.read[0].client, 0);
  EXPECT_EQ(ann.read[0].frame, hostFrame);
  EXPECT_GE(hostFrame, lastBundleBeforeSend);
}

TEST_F(LockStepHost, ResultsAreAnnouncedOnceTheNewestFinishIsOlderThanTheFrameBasePlus100) {
  Race race;
  CurrentRace = &race;
  PlayerInfo info{};
  std::strcpy(info.name, "Ann");
  info.kind = PK_LOCAL;
  info.id = 3;
  ASSERT_NE(race.AddPlayer(info), nullptr);
  ProcessedFrame = 400;
  const uint8_t finish[] = {8, PKT_FINISHED, 3, 0, 0, 0x10, 0x27, 0, 0};
  ReadGamePackets(0, sizeof finish, finish);
  ASSERT_EQ(race.resultCount, 1);
  ASSERT_TRUE(race.newResults);
  for (const int age : {SESSION_FRAME_BASE + 100, SESSION_FRAME_BASE + 101}) {
    ProcessedFrame = 400 + age;
    CheckResultsDue();
    EXPECT_EQ(race.results[0].announced != 0, age > SESSION_FRAME_BASE + 100) << age;
  }
  race.FreePlayerSlots();
  CurrentRace = nullptr;
}

}  // namespace
