// The synchronisation check: when the host asks for it, the check every
// computer computes from the shared state, and the host's verdict on the
// replies of its guests.
#include <gtest/gtest.h>

#include <string>

#include "lock_step_support.h"
#include "net/client_removal.h"
#include "net/packet_to_master_report.h"
#include "race/race_settings.h"
#include "world/world.h"

using namespace net_test;

namespace {

const std::string KICK_MARK(1, SYNC_KICK_MARK);

class SyncCheck : public LockStep {
 protected:
  void SetUp() override {
    LockStep::SetUp();
    NextSyncFrame = 0;
  }
  // Sends a bundle at the frame; true when it carried a request.
  bool SendsRequestAt(int frame) {
    ProcessedFrame = StepTarget = frame;
    for (int c = 0; c < ConnectionCount; ++c) ClientInfo[c].bundles.bundleCount = frame;
    SendFrameBundle();
    return NextSyncFrame == frame + SYNC_INTERVAL_FRAMES;  // a postponement gives frame + 200
  }
  static void AnswerAll() {
    for (IPClientInfo& c : ClientInfo) c.bundles.syncPending = 0;
  }
};

TEST_F(SyncCheck, TheHostAsksEvery1200FramesOnceEveryReplyIsIn) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  RandomSeed = 3;
  ASSERT_TRUE(SendsRequestAt(1));
  ASSERT_EQ(ann.Receive(1), 1u);
  // The request: [8][38, 0, 0, 0, nonce], the nonce from two steps of the seed.
  const uint32_t value = (3 * 25 + 6) & 0xFFFF;
  const uint32_t nonce = value * 65536 + value;
  EXPECT_EQ(std::vector<uint8_t>(ann.arrivals[0].body.begin() + 4, ann.arrivals[0].body.end()),
            (std::vector<uint8_t>{8, PKT_SYNC_REQUEST, 0, 0, 0, static_cast<uint8_t>(nonce), static_cast<uint8_t>(nonce >> 8),
                                  static_cast<uint8_t>(nonce >> 16), static_cast<uint8_t>(nonce >> 24)}));
  EXPECT_EQ(NextSyncFrame, 1 + SYNC_INTERVAL_FRAMES);
  EXPECT_EQ(ClientInfo[0].bundles.syncPending, 1);
  EXPECT_EQ(ClientInfo[1].bundles.syncPending, 1);
  EXPECT_FALSE(SendsRequestAt(1200));
  // A reply still awaited puts the next request off by 200 frames.
  EXPECT_FALSE(SendsRequestAt(1201));
  EXPECT_EQ(NextSyncFrame, 1401);
  AnswerAll();
  EXPECT_FALSE(SendsRequestAt(1400));
  EXPECT_TRUE(SendsRequestAt(1401));
}

TEST_F(SyncCheck, WhileAPlayerConnectsTheRequestWaitsAgainAndAgain) {
  AddGuest(7, "Ann");
  PlayerConnecting = 1;
  for (int frame = 10; frame < 1000; frame += 200) {
    EXPECT_FALSE(SendsRequestAt(frame)) << frame;
    EXPECT_EQ(NextSyncFrame, frame + 200);
  }
  PlayerConnecting = 0;
  EXPECT_TRUE(SendsRequestAt(1010));
}

// Each case: what holds the request back at frame 500.
struct QuietCase {
  const char* name;
  void (*setUp)();
};

const QuietCase QuietCases[] = {
    {"a client was removed 800 frames before", [] {
       ProcessedFrame = 500 - SYNC_AFTER_REMOVAL_FRAMES;
       RemoveConn(2);
       NextSyncFrame = 0;
     }},
    {"a guest that joined the race has not asked for the wind", [] { SyncSuppressed = 1; }},
    {"the bundle is nearly full", [] {
       uint8_t big[63] = {PKT_SS_CONSTANTS};  // 64 bytes with its length
       AddFramePacket(big, sizeof big);
     }},
};

TEST_F(SyncCheck, NoRequestGoesWhileTheSessionIsNotSettled) {
  for (const QuietCase& c : QuietCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddGuest(7, "Ann");
    AddGuest(9, "Bob");
    c.setUp();
    EXPECT_FALSE(SendsRequestAt(500));
  }
  // One frame later than 800 after the removal it goes.
  TearDown();
  SetUp();
  AddGuest(7, "Ann");
  AddGuest(9, "Bob");
  RemoveConn(2);
  NextSyncFrame = 0;
  EXPECT_TRUE(SendsRequestAt(SYNC_AFTER_REMOVAL_FRAMES + 1));
}

TEST_F(SyncCheck, AReplyLaterThan2000FramesKicksTheGuest) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  ASSERT_TRUE(SendsRequestAt(1));
  ClientInfo[2].bundles.syncPending = 0;  // Bob answered
  // Looked at only when a request is due: at 2001, 2000 frames after it,
  // Ann is not late yet and the request waits 200 frames.
  EXPECT_FALSE(SendsRequestAt(1 + SYNC_LATE_FRAMES));
  EXPECT_EQ(ClientInfo[1].kick, 0);
  EXPECT_FALSE(SendsRequestAt(201 + SYNC_LATE_FRAMES));
  const std::string late = KICK_MARK + " Ann^1 : Sync Late";
  EXPECT_TRUE(Shown(late));
  EXPECT_TRUE(Shown("No HOST Sync Reply"));
  EXPECT_EQ(ClientInfo[1].kick, 1);
  EXPECT_EQ(ClientInfo[1].bundles.syncPending, 0);
  // Both guests are told, as a message packet of 68 bytes.
  std::vector<uint8_t> message(68, 0);
  message[0] = 44;
  std::memcpy(message.data() + 4, late.data(), late.size());
  for (ScriptedGuest* peer : {&ann, &bob}) {
    peer->Receive(0);
    bool told = false;
    for (const auto& a : peer->arrivals) told |= a.channel == CH_INDIVIDUAL && a.body == message;
    EXPECT_TRUE(told);
  }
}

// Each case: how Ann's reply differs from the host's check, whether she
// passed a check before, and what the host shows (nothing: she passes).
struct ReplyCase {
  const char* name;
  std::vector<int> changedBytes;
  bool passedBefore;
  const char* shown;  // after the kick mark and " Ann^1 : "
};

const ReplyCase ReplyCases[] = {
    {"equal", {}, false, nullptr},
    {"count and race differ", {1, 4}, true, "OOS - COUNT RACE"},
    {"every part differs", {1, 2, 3, 4, 5, 6, 7}, true, "OOS - COUNT MPSYS CONNS RACE PLY CARS OBJECTS"},
    {"parts and main differ", {3, 9}, true, "OOS - CONNS"},
    {"only the main value differs", {8, 11}, true, "OOS - MAIN"},
    {"never passed before", {5}, false, "JOOS - PLY"},
};

TEST_F(SyncCheck, TheHostNamesThePartsOfAReplyThatDifferAndKicksTheGuest) {
  for (const ReplyCase& c : ReplyCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ScriptedGuest& ann = AddGuest(7, "Ann");
    ProcessedFrame = 10;
    SendSyncReply(0x12345678);
    ASSERT_EQ(OwnSyncCheck[0], PKT_SYNC_REPLY);
    uint8_t reply[SYNC_REPLY_SIZE];
    std::memcpy(reply, OwnSyncCheck, sizeof reply);
    for (int b : c.changedBytes) reply[b] ^= 0x5A;
    ClientInfo[1].bundles.syncPending = 1;
    ClientInfo[1].bundles.syncedOnce = c.passedBefore;
    CheckSyncReply(1, reply);
    EXPECT_EQ(ClientInfo[1].bundles.syncPending, 0);
    if (!c.shown) {
      EXPECT_EQ(ClientInfo[1].kick, 0);
      EXPECT_EQ(ClientInfo[1].bundles.syncedOnce, 1);
      continue;
    }
    const std::string text = KICK_MARK + " Ann^1 : " + c.shown;
    EXPECT_TRUE(Shown(text));
    EXPECT_EQ(ClientInfo[1].kick, 1);
    ann.Receive(1);
    ASSERT_FALSE(ann.arrivals.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ann.arrivals.back().body.data() + 4)), text);
  }
}

// The sub-packet of the type in a bundle entry ([length][bytes] each), or
// an empty one.
std::vector<uint8_t> FindSubPacket(const std::vector<uint8_t>& entry, uint8_t type) {
  for (size_t at = 0; at < entry.size() && entry[at] != 0; at += 1 + entry[at])
    if (at + 1 < entry.size() && entry[at + 1] == type && at + 1 + entry[at] <= entry.size())
      return std::vector<uint8_t>(entry.begin() + at + 1, entry.begin() + at + 1 + entry[at]);
  return {};
}

// The whole round through real bundles: the host's request reaches the
// guest in a bundle and is read at the same frame on both computers; the
// guest answers in its own bundle. An equal answer passes, and at the next
// request a RACE part that differs makes the host kick the guest.
TEST_F(SyncCheck, RequestsAndRepliesTravelInTheBundlesAndADifferingReplyKicks) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  FrameLag = 0;
  std::vector<uint8_t> answer;  // Ann's sub-packets for her next bundle
  std::vector<int> requestFrames;
  for (int step = 1; step <= 3 * SYNC_INTERVAL_FRAMES && !ClientInfo[1].kick; ++step) {
    StepTarget = step;
    if (LastBundleFrame < StepTarget) SendFrameBundle();
    if (ann.lastBundleFrame < step) {
      ann.SendBundle(step, answer);
      answer.clear();
    }
    ASSERT_TRUE(PollUntilDelivered(1, ann.lastBundleFrame));
    ann.Receive(0);
    ProcessDue();
    const size_t seen = ann.read.size();
    ann.Process(step);
    for (size_t i = seen; i < ann.read.size(); ++i) {
      if (ann.read[i].client != 0 || FindSubPacket(ann.read[i].packets, PKT_SYNC_REQUEST).empty()) continue;
      requestFrames.push_back(ann.read[i].frame);
      // Ann computes what the host computed at the same frame; the second
      // time her RACE part differs.
      ASSERT_EQ(ProcessedFrame, ann.read[i].frame + 1) << "the host read the request at the same frame";
      std::vector<uint8_t> reply(OwnSyncCheck, OwnSyncCheck + SYNC_REPLY_SIZE);
      if (requestFrames.size() == 2) reply[4] ^= 1;
      answer = ScriptedGuest::Packet(reply);
    }
  }
  ASSERT_EQ(requestFrames.size(), 2u);
  EXPECT_GE(requestFrames[1] - requestFrames[0], SYNC_INTERVAL_FRAMES);
  EXPECT_EQ(ClientInfo[1].bundles.syncedOnce, 1) << "the first answer passed";
  EXPECT_EQ(ClientInfo[1].kick, 1);
  EXPECT_TRUE(Shown(KICK_MARK + " Ann^1 : OOS - RACE"));
  // The kicked guest's connection closes at the next bundle, whose leave
  // packet removes her after the frame that reads it.
  const int kickFrame = StepTarget;
  for (int step = kickFrame + 1; step <= kickFrame + 3 * SESSION_FRAME_BASE && ConnectionCount > 1; ++step) {
    StepTarget = step;
    if (LastBundleFrame < StepTarget) SendFrameBundle();
    ProcessDue();
  }
  EXPECT_EQ(ConnectionCount, 1);
  EXPECT_TRUE(Shown("Ann^8 disconnected"));
}

// A guest reads the host's request at its frame and answers with its own
// check in its next bundle.
TEST_F(SyncCheck, AGuestAnswersTheHostsRequestInItsBundle) {
  ScriptedGuest& host = JoinScriptedHost(2);
  FrameLag = 0;
  const std::vector<uint8_t> request = {PKT_SYNC_REQUEST, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
  std::vector<uint8_t> answered;
  bool asked = false;
  for (int step = 1; step <= 4 * SESSION_FRAME_BASE && answered.empty(); ++step) {
    StepTarget = step;
    if (LastBundleFrame < StepTarget) SendFrameBundle();
    if (host.lastBundleFrame < step) {
      // The request goes in the host's second bundle, past frame 0.
      host.SendBundle(step, step > 1 && !asked ? ScriptedGuest::Packet(request) : std::vector<uint8_t>{});
      asked |= step > 1;
    }
    ASSERT_TRUE(PollUntilDelivered(0, host.lastBundleFrame));
    ProcessDue();
    host.Receive(0);
    for (const ScriptedGuest::Arrival& a : host.arrivals)
      if (a.channel == 0 && a.body.size() > 4)
        if (std::vector<uint8_t> r = FindSubPacket(std::vector<uint8_t>(a.body.begin() + 4, a.body.end()), PKT_SYNC_REPLY);
            !r.empty())
          answered = r;
  }
  ASSERT_EQ(answered.size(), static_cast<size_t>(SYNC_REPLY_SIZE));
  EXPECT_EQ(std::vector<uint8_t>(OwnSyncCheck, OwnSyncCheck + SYNC_REPLY_SIZE), answered)
      << "the check the guest computed at the request's frame";
}

TEST_F(SyncCheck, RepliesTheHostDoesNotJudge) {
  AddGuest(7, "Ann");
  ProcessedFrame = 10;
  SendSyncReply(1);
  uint8_t differing[SYNC_REPLY_SIZE];
  std::memcpy(differing, OwnSyncCheck, sizeof differing);
  differing[1] ^= 1;
  // No request pending.
  CheckSyncReply(1, differing);
  EXPECT_TRUE(Shown("Ann^8 - Unexpected Sync Reply"));
  EXPECT_EQ(ClientInfo[1].kick, 0);
  // The host's own reply, and replies within the quiet time after a removal.
  ClientInfo[0].bundles.syncPending = 1;
  CheckSyncReply(0, differing);
  EXPECT_EQ(ClientInfo[0].kick, 0);
  EXPECT_EQ(ClientInfo[0].bundles.syncPending, 0);
  NoSyncBefore = 10;
  ClientInfo[1].bundles.syncPending = 1;
  CheckSyncReply(1, differing);
  EXPECT_EQ(ClientInfo[1].kick, 0);
}

std::vector<std::vector<uint8_t>> MasterFrames;

TEST_F(SyncCheck, AGuestOutOfSyncIsReportedToTheMasterServerWithWhatTheHostKnew) {
  struct Case {
    const char* name;
    uint16_t version;
    int32_t gameState;
    bool passed;
    uint32_t flags;
  };
  const Case cases[] = {
      {"version H, no race, never passed", 72, GAME_IDLE, false, (1u << 30) | (1u << 29) | (1u << 28)},
      {"in a race after a passed check", 0, GAME_RACE, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddGuest(7, "Ann");
    MasterFrames.clear();
    MasterFrameSender = [](const uint8_t* frame, int length) { MasterFrames.emplace_back(frame, frame + length); };
    ClientMasterUserIds[1] = 0x1234;
    NetConnections[0].guestVersion = c.version;
    GameState = c.gameState;
    ProcessedFrame = 10;
    SendSyncReply(1);
    uint8_t reply[SYNC_REPLY_SIZE];
    std::memcpy(reply, OwnSyncCheck, sizeof reply);
    reply[2] ^= 1;
    ClientInfo[1].bundles.syncPending = 1;
    ClientInfo[1].bundles.syncedOnce = c.passed;
    CheckSyncReply(1, reply);
    ASSERT_EQ(MasterFrames.size(), 1u);
    const uint32_t value = 0x1234 | c.flags;
    EXPECT_EQ(MasterFrames[0], (std::vector<uint8_t>{8, 'O', 'O', 'S', 0, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                                     static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)}));
    MasterFrameSender = nullptr;
    ClientMasterUserIds[1] = 0;
    GameState = GAME_IDLE;
  }
}

TEST_F(SyncCheck, AReplyGoesIntoTheBundleOnlyOutsideTheQuietTime) {
  ProcessedFrame = 10;
  NoSyncBefore = 10;
  SendSyncReply(5);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
  EXPECT_EQ(OwnSyncCheck[0], PKT_SYNC_REPLY);  // kept all the same
  NoSyncBefore = 9;
  SyncSuppressed = 1;
  SendSyncReply(5);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
  SyncSuppressed = 0;
  SendSyncReply(5);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + SYNC_REPLY_SIZE);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 1], PKT_SYNC_REPLY);
}

// Each case: a change of shared state and the part it belongs to (1 to
// 7): every other check byte stays and the main value moves. The part's
// own byte is its value's low byte, which a change that is not fed last
// may leave alone.
struct PartCase {
  const char* name;
  void (*change)(Race& race, World& world);
  int part;
};

const PartCase PartCases[] = {
    {"the step delay", [](Race&, World&) { StepDelay = 3; }, 1},
    {"the wind level", [](Race&, World&) { WindLevel = 2; }, 2},
    {"the race phase", [](Race&, World&) { RacePhase = RP_QUALIFY; }, 2},
    {"a client's ready flag", [](Race&, World&) { ClientInfo[1].ready = 1; }, 3},
    {"a client's name", [](Race&, World&) { ClientInfo[1].nameAndPlate[0] = 'B'; }, 3},
    {"the time scale", [](Race&, World&) { TimeScale = 0.5f; }, 4},
    {"the world's gravity", [](Race&, World& world) { world.gravity = -9.0f; }, 4},
    {"a player's start index", [](Race& race, World&) { race.slots[0].info.startIndex = 4; }, 5},
    {"the layout objects", [](Race&, World& world) { world.layoutObjectCount = 3; }, 7},
};

TEST_F(SyncCheck, EachPartFollowsItsOwnStateAndNothingElse) {
  for (const PartCase& c : PartCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ConnectionCount = 2;
    std::strcpy(ClientInfo[1].nameAndPlate, "Ann");
    WindLevel = 0;  // other tests leave these behind
    RacePhase = RP_NONE;
    GameState = GAME_IDLE;
    Race race;
    World world;
    PlayerInfo info{};
    std::strcpy(info.name, "Ann");
    info.kind = PK_LOCAL;
    info.id = 3;
    ASSERT_NE(race.AddPlayer(info), nullptr);
    CurrentRace = &race;
    CurrentWorld = &world;
    const float timeScale = TimeScale;
    uint8_t before[SYNC_REPLY_SIZE], same[SYNC_REPLY_SIZE], after[SYNC_REPLY_SIZE];
    ComputeSyncCheck(77, before);
    // What only this computer knows leaves it alone.
    GameClockMs += 12345;
    RandomSeed += 99;
    NetworkDebug = 1;
    ComputeSyncCheck(77, same);
    EXPECT_EQ(std::memcmp(before, same, sizeof before), 0);
    c.change(race, world);
    ComputeSyncCheck(77, after);
    for (int p = 1; p <= SYNC_PARTS; ++p)
      if (p != c.part) {
        EXPECT_EQ(before[p], after[p]) << p;
      }
    EXPECT_NE(std::memcmp(before + 8, after + 8, 4), 0);
    TimeScale = timeScale;
    StepDelay = 0;
    RacePhase = RP_NONE;
    GameState = GAME_IDLE;
    CurrentRace = nullptr;
    CurrentWorld = nullptr;
    race.FreePlayerSlots();
  }
}

}  // namespace
