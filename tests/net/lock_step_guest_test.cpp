// The guest's side of lock-step over a loopback connection to a scripted
// host: the clock kept in step with the host's, joining a session that runs
// already, and bundles that would not fit in a client's ring.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "lock_step_support.h"
#include "net/client_removal.h"
#include "net/frame_bundle_clock.h"
#include "net/frame_bundle_join.h"

using namespace net_test;

namespace {

using LockStepGuest = LockStep;

// Each case: the leads of the host's bundles as this guest measures them
// (its StepTarget minus the stamp) and as the host reported them, and how
// far StepClockOrigin moves (ms).
struct ClockCase {
  const char* name;
  std::vector<int> leads;
  std::vector<int> reportedLeads;
  int originMoves;
  const char* shown;
};

const ClockCase ClockCases[] = {
    // Three samples behind by 30, 30 and 40 ms: the largest dropped, half the rest.
    {"behind", {-3, -3, -4}, {0, 0, 0}, -30, "InitTime -= 30"},
    {"behind, two samples only", {-3, -3}, {0, 0}, 0, nullptr},
    {"seen ahead by the host", {0, 0, 0}, {-5, -2, -2}, 20, "InitTime += 20"},
    // Sixteen samples: the smallest lead less the smallest reported one.
    {"sixteen samples", std::vector<int>(16, 4), std::vector<int>(16, 1), 3, nullptr},
    {"sixteen samples, limited", std::vector<int>(16, 40), std::vector<int>(16, 2), 10, nullptr},
    {"sixteen samples, limited below", std::vector<int>(16, 0), std::vector<int>(16, 30), -10, nullptr},
    {"fifteen samples", std::vector<int>(15, 40), std::vector<int>(15, 2), 0, nullptr},
};

TEST_F(LockStepGuest, TheClockFollowsTheLeadsOfTheHostsBundles) {
  for (const ClockCase& c : ClockCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NetworkDebug = 1;
    ScriptedGuest& host = JoinScriptedHost(2);
    GameClockMs = 100000;
    StepClockOrigin = 0;
    UpdateStepTarget();
    const int origin = StepClockOrigin;
    for (size_t i = 0; i < c.leads.size(); ++i) {
      const int before = ClientInfo[0].bundles.bundleCount;  // every bundle moves it on
      host.SendBundle(StepTarget - c.leads[i], {}, static_cast<int16_t>(c.reportedLeads[i]));
      ASSERT_TRUE(PollUntil([&] { return ClientInfo[0].bundles.bundleCount != before; }));
    }
    EXPECT_EQ(StepClockOrigin - origin, c.originMoves);
    if (c.shown) {
      EXPECT_TRUE(Shown(c.shown));
    }
  }
}

TEST_F(LockStepGuest, AfterAMoveEightMoreBundlesPassBeforeTheNextRound) {
  JoinScriptedHost(2);
  StepClockOrigin = 0;
  for (int i = 0; i < 3; ++i) AlignClockToHost(-3, 0);
  EXPECT_EQ(StepClockOrigin, -30);
  for (int i = 0; i < CLOCK_ROUND_END - CLOCK_ROUND_SAMPLES - 1; ++i) AlignClockToHost(-3, 0);
  EXPECT_EQ(StepClockOrigin, -30);
  AlignClockToHost(-3, 0);  // the round ends: a new one starts empty
  EXPECT_EQ(HostClock.samples, 0);
  for (int i = 0; i < 3; ++i) AlignClockToHost(-1, 0);
  EXPECT_EQ(StepClockOrigin, -40);
}

// Found by fuzzing the game link: a host whose frame start put the origin
// near the clock's end and whose bundles then asked for more shifts.
TEST_F(LockStepGuest, TheClockOriginStopsAtTheEndsOfTheClock) {
  JoinScriptedHost(2);
  StepClockOrigin = INT32_MIN + 5;
  for (int i = 0; i < 3; ++i) AlignClockToHost(-1000, 0);
  EXPECT_EQ(StepClockOrigin, INT32_MIN);
  StartClockRound();
  StepClockOrigin = INT32_MAX - 5;
  for (int i = 0; i < 3; ++i) AlignClockToHost(0, -1000);
  EXPECT_EQ(StepClockOrigin, INT32_MAX);
  GameClockMs = 100000;
  UpdateStepTarget();
  EXPECT_LT(StepTarget, 0) << "far behind the origin, not wrapped round";
}

// Each case: the stamp of the first bundle a client's queue holds when the
// frame start F = 66000 arrives (F mod 65536 = 464), the entries it holds
// after, and its count.
struct JoinCase {
  const char* name;
  int firstStamp;  // -1: nothing held
  int entries;
  int count;
  const char* shown;
};

const JoinCase JoinCases[] = {
    {"first stamp after F", 474, SESSION_FRAME_BASE + 10, 474 + 65536 + SESSION_FRAME_BASE, "Difference 10"},
    {"first stamp before F", 454, SESSION_FRAME_BASE - 10, 454 + 65536 + SESSION_FRAME_BASE, "Difference -10"},
    {"first stamp at F", 464, SESSION_FRAME_BASE, 464 + 65536 + SESSION_FRAME_BASE, "USE Deduct 65536"},
    {"nothing held", -1, 0, 66000, nullptr},
};

TEST_F(LockStepGuest, TheFrameStartOfARunningSessionLinesTheQueuesUpWithIt) {
  for (const JoinCase& c : JoinCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NetworkDebug = 1;
    GameClockMs = 5000;
    ScriptedGuest& host = JoinScriptedHost(3);
    if (c.firstStamp >= 0) {
      // Another guest's first empty bundle, relayed by the host.
      std::vector<uint8_t> empty{0, static_cast<uint8_t>(c.firstStamp & 0xFF), static_cast<uint8_t>(c.firstStamp >> 8), 0, 0};
      host.SendForwarded(ClientInfo[2].UCID, empty);
      ASSERT_TRUE(PollUntilDelivered(2, c.firstStamp + SESSION_FRAME_BASE));
      EXPECT_EQ(ClientInfo[2].bundles.firstFrame, c.firstStamp);
    }
    host.SendPayload({CH_INDIVIDUAL, PKT_FRAME_START, 0, 0, 0, 0xD0, 0x01, 0x01, 0, 7, 0, 0, 0});  // F 66000, delay 7
    ASSERT_TRUE(PollUntil([] { return ProcessedFrame != 0; }));
    EXPECT_TRUE(Shown("RXPacket 36"));
    EXPECT_EQ(ProcessedFrame, 66000);
    EXPECT_EQ(StepTarget, 66000);
    EXPECT_EQ(LastBundleFrame, 66000);
    EXPECT_EQ(StepDelay, 7);
    EXPECT_EQ(StepClockOrigin, 5000 - 660000);
    EXPECT_EQ(Entries(2), c.entries);
    EXPECT_EQ(ClientInfo[2].bundles.bundleCount, c.count);
    EXPECT_EQ(ClientInfo[0].bundles.bundleCount, 66000);  // the host's queue held nothing
    if (c.shown) {
      EXPECT_TRUE(Shown(c.shown));
    }
    // The queue now starts at F: the entries held are read from F on.
    if (c.firstStamp >= 0) {
      EXPECT_EQ(ClientInfo[2].bundles.bundleCount - Entries(2), 66000);
    }
  }
}

TEST_F(LockStepGuest, AFrameStartAfterTheFirstProcessedFrameIsIgnored) {
  ScriptedGuest& host = JoinScriptedHost(2);
  ProcessedFrame = StepTarget = 5;
  host.SendPayload({CH_INDIVIDUAL, PKT_FRAME_START, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0});
  const int individual = ReceivedPackets.individualCount;
  ASSERT_TRUE(PollUntil([&] { return ReceivedPackets.individualCount > individual; }));
  EXPECT_EQ(ProcessedFrame, 5);
  EXPECT_EQ(StepTarget, 5);
}

// A frame number whose clock origin would not fit: the packet found by the
// fuzzing of the game link (0x55000000 frames, ten times that in ms).
TEST_F(LockStepGuest, AFrameStartBeyondAnySessionsClockIsIgnored) {
  ScriptedGuest& host = JoinScriptedHost(2);
  for (uint8_t top : {0x55, 0x80}) {
    host.SendPayload({CH_INDIVIDUAL, PKT_FRAME_START, 0, 0, 0, 0, 0, 0, top, 7, 0, 0, 0});
    const int individual = ReceivedPackets.individualCount;
    ASSERT_TRUE(PollUntil([&] { return ReceivedPackets.individualCount > individual; }));
    EXPECT_EQ(ProcessedFrame, 0) << int(top);
    EXPECT_EQ(StepDelay == 7, false) << int(top);
  }
}

// Bundles that would not fit in the 8192-byte ring of a client.
TEST_F(LockStepGuest, BundlesBeyondAClientsRingFailTheLinkToTheHost) {
  ScriptedGuest& host = JoinScriptedHost(2);
  host.SendBundle(10, {});
  ASSERT_TRUE(PollUntilDelivered(0, 10 + SESSION_FRAME_BASE));
  host.SendBundle(10 + 32766, {});  // 32765 empty entries
  ASSERT_TRUE(PollUntil([] { return NetConnections[0].fatal != 0; }));
  EXPECT_EQ(ClientInfo[0].bundles.bundleCount, 10 + SESSION_FRAME_BASE);  // nothing stored
  EXPECT_EQ(Entries(0), SESSION_FRAME_BASE);
  SendFrameBundle();  // the connection check: the game ends for this guest
  EXPECT_TRUE(Shown("Lost connection to host"));
  EXPECT_EQ(ConnectionCount, 1);
  EXPECT_EQ(LeaveGameRequest, 1);
}

using LockStepOverflow = LockStep;

// On the host the client whose bundles overflow fails and leaves in order:
// the other guests hear it and the leave packet goes into the next bundle.
TEST_F(LockStepOverflow, AGuestWhoseBundlesOverflowItsRingLeavesInOrder) {
  struct Case {
    const char* name;
    void (*send)(ScriptedGuest& ann);
  };
  const Case cases[] = {
      {"a jump of 32766 frames", [](ScriptedGuest& ann) { ann.SendBundle(32766, {}); }},
      {"big bundles never read", [](ScriptedGuest& ann) {
         std::vector<uint8_t> big = ScriptedGuest::Packet(std::vector<uint8_t>(240, PKT_SS_CONSTANTS));
         for (int i = 0; i < 40; ++i) ann.SendBundle(0, big);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ScriptedGuest& ann = AddGuest(7, "Ann");
    ScriptedGuest& bob = AddGuest(9, "Bob");
    ann.SendBundle(0, {});
    ASSERT_TRUE(PollUntilDelivered(1, SESSION_FRAME_BASE));
    c.send(ann);
    ASSERT_TRUE(PollUntil([] { return NetConnections[0].fatal != 0; }));
    EXPECT_LE(ClientInfo[1].bundles.unread, BUNDLE_RING_SIZE);
    SendFrameBundle();
    EXPECT_TRUE(Shown("Lost connection to Ann"));
    EXPECT_EQ(ClientInfo[1].bundles.leaving, 1);
    bob.Receive(0);
    bool told = false;
    for (const auto& a : bob.arrivals)
      told |= a.channel == CH_INDIVIDUAL && a.body == std::vector<uint8_t>{PKT_CLIENT_LEAVE, 1, 7, LEAVE_CONNECTION_LOST};
    EXPECT_TRUE(told);
    // The leave packet waits in the next bundle, for every computer alike.
    EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 5);
    EXPECT_EQ(std::vector<uint8_t>(OutBundle + OUT_BUNDLE_EMPTY, OutBundle + OUT_BUNDLE_EMPTY + 5),
              (std::vector<uint8_t>{4, PKT_LEAVE, 1, 7, 0}));
    // Every computer then removes Ann after the frame that reads it.
    ClientInfo[1].bundles.removePending = 1;
    StepTarget = 1;
    ProcessFrameBundles();
    EXPECT_EQ(ConnectionCount, 2);
    EXPECT_EQ(ClientInfo[1].UCID, 9);
  }
}

}  // namespace
