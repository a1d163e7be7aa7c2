// The multiplayer replay: a recorded session written and read back field by
// field (the header, the start records, packets and positions that arrive
// out of step order written in step order, full stashes), the end record
// and the results, a file of the first version, the refusals of damaged
// files that leave nothing open, and a playback that hands the readers the
// same packets at the same steps as were recorded.
#include "race/mpr_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/network_debug.h"
#include "race/frame_stream.h"
#include "race/game_packets.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/session_end.h"
#include "race/session_keys.h"
#include "race/mpr_net_link.h"
#include "race/mpr_playback.h"
#include "race/mpr_replay_open.h"
#include "race/network_calls.h"
#include "race/race.h"
#include "race/replay_control.h"
#include "race/replay_recording.h"
#include "support/dialog_test_support.h"
#include "screens/main_menu.h"
#include "support/session_rig.h"
#include "ui/button_list.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"
#include "ui/message_list.h"
#include "world/world.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What playback handed to the readers: kind (0 for a start packet), step,
// connection and bytes.
struct Fed {
  int kind;
  int32_t step;
  int connection;
  Bytes bytes;
  // Sorting by step first lets two lists be compared when records of the same step stand in a
  // different order.
  bool operator<(const Fed& o) const {
    return std::tie(step, kind, connection, bytes) < std::tie(o.step, o.kind, o.connection, o.bytes);
  }
  bool operator==(const Fed& o) const {
    return kind == o.kind && step == o.step && connection == o.connection && bytes == o.bytes;
  }
};

// Filled by the Read functions below in the order playback calls them. Tests clear it after the
// start packets when they want to see just the records of the steps.
std::vector<Fed> FedRecords;
std::vector<Bytes> StartPackets;  // what the join-information writer writes
int32_t PlayStep = 0;             // the step being played, for the readers without one
bool StepOfSession = false;       // in a session the step played is ProcessedFrame
// Bundles and individual packets reach their readers without a step, so it is looked up here; a
// position brings its own.
int32_t Step() { return StepOfSession ? ProcessedFrame : PlayStep; }
// The value the recorder gets when it asks for the frame lead; it adds this to the step of a
// position, so 50 turns step 101 into frame 151.
int32_t Lead = 0;
// Minus one means that playback has not set the rules yet.
int32_t RulesSet[2] = {-1, -1};
int ResetCount = 0, EnterCount = 0, LeaveCount = 0, RemoveCount = 0;

// Stands in for the network code that writes the start information. Each packet becomes one record
// with a length byte before it, so none may be longer than 255 bytes.
void WriteJoinInfo() {
  for (const Bytes& p : StartPackets) WriteMprStartRecord(p.data(), static_cast<int>(p.size()));
}
void ReadRules(int32_t* allowed, int32_t* flags) {
  *allowed = 0x00012345;
  *flags = 3;
}
int32_t FrameLead() { return Lead; }
void SetRules(int32_t allowed, int32_t flags) {
  RulesSet[0] = allowed;
  RulesSet[1] = flags;
}
void Reset() { ++ResetCount; }
void ReadStart(const uint8_t* p, int n) { FedRecords.push_back({0, 0, 0, Bytes(p, p + n)}); }
// The flag is really switched here and in Leave, because the tests of refused files check that it
// is 0 again afterwards.
void Enter() {
  ++EnterCount;
  InMultiplayer = 1;
}
void Leave() {
  ++LeaveCount;
  InMultiplayer = 0;
}
// The bytes are copied, so the record stays valid whatever the caller does with its buffer after
// the call.
void ReadBundle(int c, int n, const uint8_t* p) { FedRecords.push_back({MPR_BUNDLE, Step(), c, Bytes(p, p + n)}); }
void ReadIndividual(int c, int n, const uint8_t* p) {
  FedRecords.push_back({MPR_INDIVIDUAL, Step(), c, Bytes(p, p + n)});
}
// A position has no length argument: it is a block of fixed size, and that many bytes must be
// readable.
void ReadPosition(int32_t step, int c, const uint8_t* p) {
  FedRecords.push_back({MPR_POSITION, step, c, Bytes(p, p + MPR_POSITION_SIZE)});
}
void RemoveMarked() { ++RemoveCount; }

// Byte 0 is the type and the remaining bytes are the fill value, so the length must be at least 1.
Bytes Packet(int type, int length, int fill) {
  Bytes p(static_cast<size_t>(length), static_cast<uint8_t>(fill));
  p[0] = static_cast<uint8_t>(type);
  return p;
}

// Bytes 3, 4 and 5 carry the qualifying minutes, the laps and the wind. A record of this type is
// also the last of the start records, which is how AfterStartRecords finds the race clock.
Bytes SessionValues(int qualify, int laps, int wind) {
  Bytes p(MPR_SESSION_VALUES_SIZE, 0);
  p[0] = MPR_SESSION_VALUES;
  p[3] = static_cast<uint8_t>(qualify);
  p[4] = static_cast<uint8_t>(laps);
  p[5] = static_cast<uint8_t>(wind);
  return p;
}

// Low byte first. The casts matter because a plain char may be signed: without them a byte of 0xFF
// would count as -1 and spoil the sum.
int U16(const std::string& s, size_t at) { return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8; }
// Built from the highest byte down in an unsigned value: the bytes E1 10 00 00 give 0x10E1, which
// is 4321.
int32_t S32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

// One frame record as the file holds it.
struct FileRecord {
  // The file keeps 16 bits of the frame number, so a frame of 65536 or more appears here as its
  // remainder: 65537 reads as 1.
  int frame, kind, connection;
  std::string bytes;
};

class MprReplays : public ::testing::Test {
 protected:
  // The link plugged before the test is kept and put back by TearDown. With ProcessedFrame at 101
  // and no step delay, a recording started now counts frame 100 as written and 101 as its first
  // open frame.
  void SetUp() override {
    saved = PluggedMprNetLink();
    MprNetLink link;
    link.writeJoinInfo = WriteJoinInfo;
    link.readGameRules = ReadRules;
    link.frameLead = FrameLead;
    link.setGameRules = SetRules;
    link.resetProtocol = Reset;
    link.readStartPacket = ReadStart;
    link.enterMultiplayer = Enter;
    link.leaveMultiplayer = Leave;
    link.readBundle = ReadBundle;
    link.readIndividual = ReadIndividual;
    link.readPosition = ReadPosition;
    link.removeMarkedConnections = RemoveMarked;
    PlugMprNetLink(link);
    FedRecords.clear();
    // The session values must stay last, since they close the start records.
    StartPackets = {Packet(7, 60, 0x70), Packet(4, 64, 0x40), Packet(5, 240, 0x50), SessionValues(0, 3, 1)};
    Lead = 0;
    RulesSet[0] = RulesSet[1] = -1;
    ResetCount = EnterCount = LeaveCount = RemoveCount = 0;
    dialog_test::ResetInterface();
    ClearMessages();
    NetworkDebug = 0;
    MprPlayback = 0;
    ProcessedFrame = 101;
    StepDelay = 0;
    MaxRacePlayers = 12;
  }
  void TearDown() override {
    // Takes a menu apart over several frames: the running session is told to stop, then a child
    // screen is closed before the root itself. The limit of eight keeps a screen that refuses to
    // go from hanging the run.
    for (int i = 0; i < 8 && root; ++i) {
      if (CurrentSession) CurrentSession->running = 0;
      if (root->child) root->child->alive = 0;
      else root->alive = 0;
      FrameOfMenu();
    }
    CurrentMainMenu = nullptr;
    if (CurrentWorld != rig.world) rig.world = nullptr;  // the menu took the world along
    if (CurrentSession) {
      CurrentSession->running = 0;
      rig.Frame();
    }
    CfgMPRAutoSave = savedAutoSave;
    ProgramMode = MODE_NORMAL;
    // Ends a recording or a playback, whichever the test left. It runs before the saved link is
    // put back, because ending a playback calls leaveMultiplayer and that must still reach the
    // test's own function.
    EndMprRecording();
    MprRecording = 0;
    MprPlayback = 0;
    InMultiplayer = 0;
    NetworkDebug = 0;
    ProcessedFrame = StepDelay = 0;
    MaxRacePlayers = 12;
    PlugMprNetLink(saved);
    host.head.child = nullptr;
    ClearMessages();
    dialog_test::EndInterface();
  }

  // A race of two players on the sample track, three laps.
  Race* MakeRace() {
    // The clock of 4321 is what the tests look for after the start records. The config of 1 is not
    // in the header of a running recording, since that part is written at the end.
    Race* race = rig.MakeRace(3);
    rig.AddAiPlayer();
    std::strcpy(race->trackName, "HV1");
    race->aiSkill = 2;
    race->wind = 1;
    race->config = 1;
    race->raceClock = 4321;
    return race;
  }

  void StartRecording(int restart = 0) {
    // A failed assertion in this helper leaves the helper alone; the calling test goes on.
    StartMprRecording(restart);
    ASSERT_EQ(MprRecording, 1);
  }

  std::string TempFile() {
    // The recorder's file is still open and buffered, so its bytes are pushed out before the file
    // is read by name.
    if (MprRec.file.file) std::fflush(MprRec.file.file);
    return rig.folder.ReadFile("data/mpr/temp_mpr.mpr");
  }

  // The offset of the race clock: after the start records.
  size_t AfterStartRecords(const std::string& s) {
    // Walks over records of one length byte and that many bytes. The type is tested after the step
    // forward, so the offset returned lies behind the session values: a first record of 60 bytes
    // moves it by 61.
    size_t at = MPR_HEADER_SIZE;
    while (at < s.size()) {
      const size_t n = static_cast<uint8_t>(s[at]);
      const int type = static_cast<uint8_t>(s[at + 1]);
      at += 1 + n;
      if (type == MPR_SESSION_VALUES) break;
    }
    return at;
  }

  // The frame records after the race clock, up to the end record or the
  // end of the file.
  std::vector<FileRecord> Records(const std::string& s) {
    std::vector<FileRecord> out;
    // The four bytes skipped are the race clock.
    size_t at = AfterStartRecords(s) + 4;
    while (at + 4 <= s.size()) {
      FileRecord r{U16(s, at), static_cast<uint8_t>(s[at + 2]), static_cast<uint8_t>(s[at + 3]), {}};
      at += 4;
      // The end record is just the four bytes of frame, kind and connection, with no length after
      // them, so it has to be caught before a length is read.
      if (r.kind == MPR_END) {
        out.push_back(r);
        break;
      }
      // Positions have a fixed size and no length field; the other kinds carry a two-byte length
      // before their data.
      size_t n = MPR_POSITION_SIZE;
      if (r.kind != MPR_POSITION) {
        n = static_cast<size_t>(U16(s, at));
        at += 2;
      }
      r.bytes = s.substr(at, n);
      at += n;
      out.push_back(r);
    }
    return out;
  }

  // The recording ended and kept as "data\mpr\<name>.mpr"; its bytes.
  std::string Keep(const char* name) {
    // The recording must be ended first: saving gives the finished temporary file its final name,
    // which is why a second save finds nothing.
    EndMprRecording();
    EXPECT_EQ(SaveMpr(name), 1);
    return rig.folder.ReadFile(std::string("data/mpr/") + name + ".mpr");
  }

  // One frame of the root screen (the main menu and the session it runs).
  void FrameOfMenu() {
    // Advances the clock by the rig's frame time and then lets the screens run. The update returns
    // the screen that is root from now on, so the result has to be stored.
    ElapsedMs = FrameMs = rig.frameMs;
    GameClockMs += rig.frameMs;
    ClearButtons();
    root = root->update(root);
  }

  SessionRig rig;
  Screen* root = nullptr;
  // Read when the fixture is built, before a test body can change the setting; TearDown writes it
  // back.
  int savedAutoSave = CfgMPRAutoSave;
  MprNetLink saved;
  dialog_test::HostScreen host{};
};

TEST_F(MprReplays, TheHeaderHoldsTheSetUpAndTheStartRecordsAsAJoiningGuestGetsThem) {
  MakeRace();
  // Not the 12 that SetUp gives, so the 16 at offset 10 shows that the current limit is recorded.
  MaxRacePlayers = 16;
  StartRecording(1);
  const std::string s = TempFile();
  ASSERT_GE(s.size(), static_cast<size_t>(MPR_HEADER_SIZE));
  EXPECT_EQ(s.substr(0, 6), "ZOVMPR");
  const struct {
    size_t offset;
    int value;
  } bytes[] = {{6, 0}, {7, 2}, {8, 3}, {9, 1}, {10, 16}, {11, 0}, {20, 3}, {21, 2}, {22, 1}, {23, 2}};
  // Offsets 7 and 8 are the file version and the format, the two bytes the test of damaged files
  // alters; offset 10 is the player limit.
  for (const auto& b : bytes) EXPECT_EQ(static_cast<uint8_t>(s[b.offset]), b.value) << "offset " << b.offset;
  EXPECT_EQ(S32(s, 12), 0x00012345);
  EXPECT_EQ(S32(s, 16), 3);
  // Text fields have a fixed width filled up with zeros: 4 characters and 12 zeros make 16, and
  // the track name has 3 and 29 to make 32.
  EXPECT_EQ(s.substr(24, 16), std::string("0.3H") + std::string(12, '\0'));
  EXPECT_EQ(s.substr(40, 32), std::string("HV1") + std::string(29, '\0'));
  // Until the end: no configuration, no results.
  EXPECT_EQ(s.substr(72, MPR_HEADER_SIZE - 72), std::string(MPR_HEADER_SIZE - 72, '\0'));
  size_t at = MPR_HEADER_SIZE;
  for (const Bytes& p : StartPackets) {
    ASSERT_LT(at, s.size());
    ASSERT_EQ(static_cast<uint8_t>(s[at]), p.size());
    EXPECT_EQ(s.substr(at + 1, p.size()), std::string(p.begin(), p.end()));
    at += 1 + p.size();
  }
  EXPECT_EQ(S32(s, at), 4321) << "the race clock follows the start records";
  // Nothing follows the clock yet, as frame records appear only when a frame is written.
  EXPECT_EQ(s.size(), at + 4);
  // Start records go in only before the race clock.
  const Bytes late = Packet(4, 64, 1);
  // The clock has been written, so this record is ignored. Were it added, it would be read back as
  // frame records.
  WriteMprStartRecord(late.data(), 64);
  EXPECT_EQ(TempFile().size(), at + 4);
}

TEST_F(MprReplays, WithoutAStartInformationWriterTheRaceGivesTheSessionValues) {
  Race* race = MakeRace();
  race->qualifyMinutes = 7;
  MprNetLink link = PluggedMprNetLink();
  link.writeJoinInfo = nullptr;
  PlugMprNetLink(link);
  // The lag is picked up when the recording starts and lands in bytes 8 to 11 of the session
  // values, so it can be put back to 0 straight afterwards.
  FrameLag = 9;
  StartRecording();
  FrameLag = 0;
  const std::string s = TempFile();
  // The very first record is already the session values: without a writer, no connection or player
  // records come before them.
  ASSERT_EQ(static_cast<uint8_t>(s[MPR_HEADER_SIZE]), MPR_SESSION_VALUES_SIZE);
  const std::string p = s.substr(MPR_HEADER_SIZE + 1, MPR_SESSION_VALUES_SIZE);
  EXPECT_EQ(static_cast<uint8_t>(p[0]), MPR_SESSION_VALUES);
  EXPECT_EQ(static_cast<uint8_t>(p[3]), 7);
  EXPECT_EQ(static_cast<uint8_t>(p[4]), 3);
  EXPECT_EQ(static_cast<uint8_t>(p[5]), 1);
  EXPECT_EQ(S32(p, 8), 9);
}

TEST_F(MprReplays, RecordsThatArriveOutOfOrderAreWrittenInStepOrder) {
  MakeRace();
  StartRecording();  // frame 101 is the game's: 100 is written
  EXPECT_EQ(MprRec.writtenFrame, 100);
  uint8_t pos[MPR_POSITION_SIZE];
  const struct {
    int kind;  // 252, 253 or 254
    int frame;
    int connection;
    int fill;
  } arrivals[] = {
      {MPR_BUNDLE, 103, 1, 0xA1}, {MPR_POSITION, 102, 2, 0xB1}, {MPR_INDIVIDUAL, 102, 0, 0xC1},
      {MPR_BUNDLE, 101, 0, 0xA2}, {MPR_POSITION, 101, 1, 0xB2}, {MPR_BUNDLE, 102, 3, 0xA3},
      {MPR_INDIVIDUAL, 103, 2, 0xC2},
  };
  for (const auto& a : arrivals) {
    // The fill doubles as the type, so a packet is one byte repeated. Its length follows from it
    // too: 0xA2 gives 10 + 162 % 16 = 12 bytes.
    const Bytes p = Packet(a.fill, 10 + a.fill % 16, a.fill);
    if (a.kind == MPR_BUNDLE) StashMprGamePacket(a.frame, a.connection, static_cast<int>(p.size()), p.data());
    else if (a.kind == MPR_INDIVIDUAL) StashMprIndividualPacket(a.frame, a.connection, static_cast<int>(p.size()), p.data());
    else {
      std::memset(pos, a.fill, sizeof pos);
      StashMprPositionPacket(a.frame, a.connection, pos);
    }
  }
  // Bundles and individual packets share one stash, three and two of them here, while positions
  // have their own.
  EXPECT_EQ(MprRec.gameCount, 5);
  EXPECT_EQ(MprRec.positionCount, 2);
  ProcessedFrame = 202;  // the file trails by 100 frames: 101 and 102 are due
  FlushDueMprFrames();
  EXPECT_EQ(MprRec.writtenFrame, 102);
  std::vector<FileRecord> written = Records(TempFile());
  ASSERT_EQ(written.size(), 5u);
  // Frame 101: the bundle, then the position; frame 102: the two game
  // packets (in either order), then the position.
  EXPECT_EQ(std::make_tuple(written[0].frame, written[0].kind, written[0].connection), std::make_tuple(101, MPR_BUNDLE, 0));
  EXPECT_EQ(written[0].bytes, std::string(Packet(0xA2, 10 + 0xA2 % 16, 0xA2).size(), '\xA2'));
  EXPECT_EQ(std::make_tuple(written[1].frame, written[1].kind, written[1].connection), std::make_tuple(101, MPR_POSITION, 1));
  EXPECT_EQ(written[1].bytes, std::string(MPR_POSITION_SIZE, '\xB2'));
  EXPECT_EQ(written[2].frame, 102);
  EXPECT_EQ(written[3].frame, 102);
  // The sum 252 + 253 = 505 accepts the two packets of one frame in either order.
  EXPECT_EQ(written[2].kind + written[3].kind, MPR_BUNDLE + MPR_INDIVIDUAL);
  EXPECT_EQ(std::make_tuple(written[4].frame, written[4].kind, written[4].connection), std::make_tuple(102, MPR_POSITION, 2));
  // The rest waits until the end, which writes every game packet but no
  // position of a later frame.
  StashMprPositionPacket(150, 1, pos);
  EndMprRecording();
  written = Records(rig.folder.ReadFile("data/mpr/temp_mpr.mpr"));
  // Five records from before, the two game packets of frame 103 and the end record make eight; the
  // position of frame 150 is not among them.
  ASSERT_EQ(written.size(), 8u);
  EXPECT_EQ(written[5].frame, 103);
  EXPECT_EQ(written[6].frame, 103);
  EXPECT_EQ(std::make_tuple(written[7].frame, written[7].kind, written[7].connection), std::make_tuple(0, MPR_END, 0));
}

TEST_F(MprReplays, AFullGameStashIsFlushedEarlyAndNoPacketIsLost) {
  MakeRace();
  StartRecording();
  // Switched on for the stash message that is checked below.
  NetworkDebug = 1;
  const Bytes p = Packet(17, 4, 0);
  // 64 packets over frames 101-116, then one more for frame 116.
  for (int i = 0; i < MPR_GAME_STASH; ++i) StashMprGamePacket(101 + i / 4, i % 4, 4, p.data());
  EXPECT_EQ(MprRec.gameCount, MPR_GAME_STASH);
  EXPECT_FALSE(MessageShown(TXT_3a_gpstfull));
  StashMprGamePacket(116, 5, 4, p.data());
  EXPECT_TRUE(MessageShown(TXT_3a_gpstfull));
  EXPECT_EQ(MprRec.writtenFrame, 101) << "one frame written made room";
  // Writing frame 101 frees its four places and the new packet takes one: 64 - 4 + 1 = 61.
  EXPECT_EQ(MprRec.gameCount, MPR_GAME_STASH - 4 + 1);
  EndMprRecording();
  const std::vector<FileRecord> written = Records(rig.folder.ReadFile("data/mpr/temp_mpr.mpr"));
  // All 65 packets and the end record.
  ASSERT_EQ(written.size(), static_cast<size_t>(MPR_GAME_STASH + 2));
  // The end record is left out of the comparison because its frame is 0.
  for (size_t i = 1; i < written.size() - 1; ++i) EXPECT_LE(written[i - 1].frame, written[i].frame) << i;
  EXPECT_EQ(written.back().kind, MPR_END);
}

TEST_F(MprReplays, APacketForAFrameAlreadyWrittenGoesIntoTheNextOpenFrame) {
  MakeRace();
  StartRecording();
  const Bytes p = Packet(17, 4, 0);
  // Frames up to 100 count as written, so a packet for 90 can no longer stand in its place. It is
  // moved to 101, which keeps the file in step order without losing it.
  StashMprGamePacket(90, 2, 4, p.data());    // before the recording's first open frame
  StashMprIndividualPacket(100, 1, 4, p.data());
  EXPECT_EQ(MprRec.game[0].frame, 101);
  EXPECT_EQ(MprRec.game[1].frame, 101);
  // Writes a single frame, 101, and both packets leave the stash with it.
  FlushMprFrame();
  EXPECT_EQ(MprRec.gameCount, 0);
  // Too long for a record: not stashed, so the file never holds what its
  // reader refuses.
  const Bytes longBundle(MPR_BUNDLE_MAX + 1, 17), longPacket(MPR_INDIVIDUAL_MAX + 1, 1);
  // One byte above the limit, 253 for a bundle and 256 for an individual packet.
  StashMprGamePacket(120, 0, static_cast<int>(longBundle.size()), longBundle.data());
  StashMprIndividualPacket(120, 0, static_cast<int>(longPacket.size()), longPacket.data());
  EXPECT_EQ(MprRec.gameCount, 0);
}

TEST_F(MprReplays, PositionsTooLateOrBeyondTheStashAreDroppedWithTheirMessages) {
  MakeRace();
  StartRecording();
  NetworkDebug = 1;
  Lead = 50;
  uint8_t pos[MPR_POSITION_SIZE] = {};
  // Step 100 equals writtenFrame. Unlike a game packet, a late position is dropped and not moved
  // to the next frame.
  StashMprPositionPacket(100, 0, pos);  // the step is written already
  EXPECT_EQ(MprRec.positionCount, 0);
  EXPECT_TRUE(MessageShown(TXT_3a_pos2late));
  StashMprPositionPacket(101, 3, pos);
  ASSERT_EQ(MprRec.positionCount, 1);
  const uint8_t* b = MprRec.positions[0].bytes;
  // A stashed position is already laid out as in the file: two bytes of frame, low byte first,
  // then the kind and the connection. Here 101 + 50 = 151.
  EXPECT_EQ(b[0] | b[1] << 8, 151) << "the frame is the step plus the frame lead";
  EXPECT_EQ(b[2], MPR_POSITION);
  EXPECT_EQ(b[3], 3);
  // One position is in already, so the loop starts at 1 and ends with the stash exactly full. The
  // steps run from 101 to 140, none of them written yet.
  for (int i = 1; i < MPR_POSITION_STASH; ++i) StashMprPositionPacket(101 + i % 40, 1, pos);
  EXPECT_EQ(MprRec.positionCount, MPR_POSITION_STASH);
  EXPECT_FALSE(MessageShown(TXT_3a_mprnostk));
  StashMprPositionPacket(130, 1, pos);
  StashMprPositionPacket(131, 1, pos);
  EXPECT_EQ(MprRec.positionCount, MPR_POSITION_STASH);
  EXPECT_TRUE(MessageShown(TXT_3a_mprnostk));
  // Remembers that the stash ran full. It goes back to 1 when the use has fallen far enough, not
  // as soon as a place is free.
  EXPECT_EQ(MprRec.stashSpace, 0);
  // Room again, but not yet below 63 in use: no recovery shown.
  MprRec.positionCount = 100;
  // With 100 in use the position fits, yet the recovery waits until fewer than 63 are in use; the
  // 62 set next is the first count that passes.
  StashMprPositionPacket(130, 1, pos);
  EXPECT_FALSE(MessageShown(TXT_3a_mprstkok));
  EXPECT_EQ(MprRec.stashSpace, 0);
  MprRec.positionCount = 62;
  StashMprPositionPacket(130, 1, pos);
  EXPECT_TRUE(MessageShown(TXT_3a_mprstkok));
  EXPECT_EQ(MprRec.stashSpace, 1);
}

TEST_F(MprReplays, TheEndRewritesTheHeaderWithTheConfigurationAndResults) {
  Race* race = MakeRace();
  StartRecording();
  // These values change after the recording has begun, so they can get into the file only if the
  // end goes back and rewrites the header.
  race->config = 2;
  race->reversed = 1;
  race->weather = 3;
  race->resultCount = 2;
  std::memset(race->results, 0, sizeof race->results);
  std::strcpy(race->results[0].playerName, "Ana");
  std::strcpy(race->results[0].carName, "XRG");
  race->results[0].flags = 0x0102;
  race->results[0].announced = 1;
  // Times are in hundredths of a second and the file splits them into minutes, seconds and
  // hundredths: 15456 becomes 2, 34 and 56, the bytes 02 22 38.
  race->results[0].totalTime = 2 * 6000 + 34 * 100 + 56;  // 2:34.56
  race->results[0].bestLap = 5107;                          // 0:51.07
  // Minutes are not carried into hours: this time is stored as 61, 0 and 5.
  race->results[1].totalTime = 61 * 6000 + 5;
  const std::string s = Keep("ended");
  EXPECT_EQ(static_cast<uint8_t>(s[72]), 2);
  EXPECT_EQ(static_cast<uint8_t>(s[73]), 1);
  EXPECT_EQ(static_cast<uint8_t>(s[74]), 3);
  EXPECT_EQ(static_cast<uint8_t>(s[75]), 2);
  EXPECT_EQ(S32(s, 76), 0);
  // Result records start at offset 80 and are 80 bytes long, so the second one starts at 160 and
  // the unused ones, which must stay zero, at 240.
  const std::string r = s.substr(80, MPR_RESULT_SIZE);
  // The length is given with the literal because the text contains a zero byte, which would
  // otherwise end it.
  EXPECT_EQ(r.substr(0, 4), std::string("Ana\0", 4));
  EXPECT_EQ(r.substr(32, 4), std::string("XRG\0", 4));
  EXPECT_EQ(U16(r, 64), 0x0102);
  EXPECT_EQ(static_cast<uint8_t>(r[66]), 1);
  EXPECT_EQ(r.substr(68, 4), std::string("\x02\x22\x38\x00", 4));
  EXPECT_EQ(r.substr(72, 4), std::string("\x00\x33\x07\x00", 4));
  EXPECT_EQ(S32(r, 76), 0);
  EXPECT_EQ(s.substr(160 + 68, 4), std::string("\x3d\x00\x05\x00", 4));
  EXPECT_EQ(s.substr(240, MPR_HEADER_SIZE - 240), std::string(MPR_HEADER_SIZE - 240, '\0'));
  // A result count above the file's 16 records is held to 16.
  race->resultCount = 20;
  StartRecording();
  EXPECT_EQ(static_cast<uint8_t>(Keep("crowded")[75]), 16);
}

TEST_F(MprReplays, PlaybackHandsTheReadersTheSamePacketsAtTheSameSteps) {
  MakeRace();
  ASSERT_TRUE(rig.LoadWorld());
  StartRecording();
  std::vector<Fed> expected;
  for (const Bytes& p : StartPackets) expected.push_back({0, 0, 0, p});
  // Packets arrive out of order; the frames wrap past 65535 as a long race does.
  std::vector<Fed> recorded;
  // The frames run from 65531 to 65542. The file keeps 16 bits, so 65536 is stored as 0 and
  // playback has to work out the full step again.
  const int32_t base = 65530;
  // Makes 65531 the next open frame. With the value from the start, about 100, the flush would
  // have to pass through all the frames between.
  MprRec.writtenFrame = base;
  for (int i = 0; i < 30; ++i) {
    // Because 7 and 12 have no common factor, twelve packets in a row reach each of the twelve
    // frames once, in the order 0, 7, 2, 9 and so on.
    const int32_t frame = base + 1 + (i * 7) % 12;
    const int kind = MPR_BUNDLE + i % 3;
    Bytes p = kind == MPR_POSITION ? Bytes(MPR_POSITION_SIZE, static_cast<uint8_t>(i)) : Packet(i + 1, 4 + i, i);
    if (kind == MPR_BUNDLE) StashMprGamePacket(frame, i % 4, static_cast<int>(p.size()), p.data());
    else if (kind == MPR_INDIVIDUAL) StashMprIndividualPacket(frame, i % 4, static_cast<int>(p.size()), p.data());
    else StashMprPositionPacket(frame, i % 4, p.data());
    recorded.push_back({kind, frame, i % 4, p});
  }
  // The file trails by 100 frames, so everything up to base + 100 is due, well past the last
  // packet at base + 12.
  ProcessedFrame = base + 200;
  FlushDueMprFrames();
  Keep("played");
  ProgramMode = MODE_NORMAL;
  ASSERT_EQ(OpenMpr(&host.head, "played"), 1) << (host.head.child ? LastDialogMessage() : "");
  ASSERT_NE(CurrentRace, nullptr);
  EXPECT_EQ(RulesSet[0], 0x00012345);
  EXPECT_EQ(RulesSet[1], 3);
  ASSERT_EQ(ReadMprStart(&host.head), 1);
  EXPECT_EQ(MprPlayback, 1);
  EXPECT_EQ(ResetCount, 1);
  EXPECT_EQ(EnterCount, 1);
  EXPECT_EQ(CurrentRace->raceClock, 4321);
  EXPECT_EQ(CurrentRace->laps, 3) << "from the session values";
  EXPECT_EQ(CurrentRace->wind, 1);
  ASSERT_EQ(FedRecords.size(), StartPackets.size());
  EXPECT_EQ(FedRecords, expected);
  FedRecords.clear();
  int calls = 0;
  int32_t endStep = 0;
  // Starts five steps before the first frame, where nothing may be handed out yet. The upper bound
  // ends the loop if the end record is never found.
  for (PlayStep = base - 5; PlayStep < base + 40; ++PlayStep) {
    const int played = ReadMprPacket(PlayStep);
    ++calls;
    size_t due = 0;
    // Counts the records whose step has come. Comparing after each step catches a packet handed
    // out too early as well as one too late.
    for (const Fed& r : recorded) due += r.step <= PlayStep;
    EXPECT_EQ(FedRecords.size(), due) << "step " << PlayStep;
    if (!played) {
      endStep = PlayStep;
      break;
    }
  }
  // The end record follows the last frame's records and ends the playback.
  EXPECT_EQ(endStep, base + 12);
  EXPECT_EQ(RemoveCount, calls) << "the marked connections go after every step";
  // Within a step the file order may differ from the order of arrival, so both lists are sorted
  // before they are compared.
  std::sort(recorded.begin(), recorded.end());
  std::sort(FedRecords.begin(), FedRecords.end());
  EXPECT_EQ(FedRecords, recorded);
  // The same call that ends a recording also closes the reader and leaves multiplayer.
  EndMprRecording();
  EXPECT_EQ(MprPlayback, 0);
  EXPECT_EQ(LeaveCount, 1);
  EXPECT_FALSE(MprReaderOpen());
}

// A file of the first version made by hand: 12 result records, no player
// limit of its own.
std::string VersionOneFile(const std::string& startRecords) {
  // The length is spelled out because the literal contains zero bytes. Offset 7 holds version 1,
  // and offset 10 holds 16, which the reader does not take as the player limit: it uses 12 for
  // this version.
  std::string s("ZOVMPR\0\x01\x03\x00\x10\x00", 12);
  s += std::string("\x07\x00\x00\x00\x01\x00\x00\x00", 8);
  s += std::string("\x02\x00\x00\x01", 4);
  s += std::string("0.3H") + std::string(12, '\0');
  s += std::string("HV1") + std::string(29, '\0');
  s += std::string("\x01\x00\x00\x00", 4) + std::string(4, '\0');
  // With 12 results of 80 bytes after the first 80, the start records begin at 1040.
  s += std::string(MPR_RESULTS_VERSION1 * MPR_RESULT_SIZE, '\0');
  return s + startRecords;
}

std::string StartBlock() {
  // The header above says 2 laps and the session values say 5; the 5 is what the race must end up
  // with.
  const Bytes v = SessionValues(0, 5, 2);
  std::string s;
  s += static_cast<char>(v.size());
  s += std::string(v.begin(), v.end());
  s += std::string("\x10\x00\x00\x00", 4);  // race clock 16
  s += std::string("\x11\x00\xFC\x01\x02\x00\x2A\x2B", 8);  // frame 17: a bundle of connection 1
  s += std::string("\x00\x00\xFF\x00", 4);
  return s;
}

TEST_F(MprReplays, AFileOfTheFirstVersionIsReadWithTwelveResults) {
  MakeRace();
  ASSERT_TRUE(rig.LoadWorld());
  // Set to 16 beforehand, so the 12 found after opening was put there by the reader.
  MaxRacePlayers = 16;
  rig.folder.WriteFile("data/mpr/old.mpr", VersionOneFile(StartBlock()));
  ASSERT_EQ(OpenMpr(&host.head, "old"), 1) << (host.head.child ? LastDialogMessage() : "");
  EXPECT_EQ(MaxRacePlayers, 12);
  EXPECT_EQ(RulesSet[0], 7);
  EXPECT_EQ(RulesSet[1], 1);
  ASSERT_EQ(ReadMprStart(&host.head), 1);
  EXPECT_EQ(CurrentRace->raceClock, 16);
  EXPECT_EQ(CurrentRace->laps, 5);
  PlayStep = 17;
  EXPECT_EQ(ReadMprPacket(17), 0) << "the end record follows";
  // One start packet, the session values, and the single bundle of frame 17.
  ASSERT_EQ(FedRecords.size(), 2u);
  EXPECT_EQ(FedRecords[1], (Fed{MPR_BUNDLE, 17, 1, Bytes{0x2A, 0x2B}}));
}

TEST_F(MprReplays, DamagedFilesAreRefusedAndLeaveNothingOpen) {
  MakeRace();
  ASSERT_TRUE(rig.LoadWorld());
  StartRecording();
  const std::string good = Keep("good");
  const size_t start = MPR_HEADER_SIZE;
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  // Makes a copy of the intact file with one byte changed, so the cases do not affect one another.
  auto with = [&](size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  // Recorded on a track whose world file is not in the data folder.
  ASSERT_EQ(std::remove("data/wld/Greenmoor.wld"), 0);
  std::string elsewhere = good;
  // Nine letters and a zero replace the start of the 32-byte track field, and the rest of it is
  // zero already.
  elsewhere.replace(40, 10, std::string("Greenmoor\0", 10));
  std::string noSession = good.substr(0, start);
  noSession += good.substr(start, 1 + 60 + 1 + 64);  // a connection and a player, then the file ends
  // The recording has no frame records, so the intact file ends with the 4 clock bytes and the
  // 4-byte end record. Cutting 4 + 2 bytes leaves half a clock.
  const Case cases[] = {
      {"wrong magic", with(2, 'X'), std::string(TXT_3a_filenohc) + " data\\mpr\\bad.mpr"},
      {"later version", with(7, 3), std::string(TXT_3a_latervfl) + " data\\mpr\\bad.mpr"},
      {"version 0", with(7, 0), TXT_3a_obsolvid},
      {"later format", with(8, 4), TXT_3a_vidlater},
      {"format 0", with(8, 0), TXT_3a_obsolvid},
      {"header cut short", good.substr(0, 1000), TXT_3a_corruptf},
      {"start record cut short", good.substr(0, start + 30), TXT_3a_corruptf},
      {"start record of length 0", with(start, 0), TXT_3a_corruptf},
      {"no session values", noSession, TXT_3a_corruptf},
      {"race clock cut short", good.substr(0, good.size() - 4 - 2), TXT_3a_corruptf},
      {"track not found", elsewhere, std::string(TXT_3a_cnocolon) + " Greenmoor"},
  };
  for (const Case& c : cases) {
    rig.folder.WriteFile("data/mpr/bad.mpr", c.bytes);
    host.head.child = nullptr;
    const Race* before = CurrentRace;
    FedRecords.clear();
    LeaveCount = 0;
    const int opened = OpenMpr(&host.head, "bad");
    // A file can be refused at two points: by OpenMpr for its header, or by ReadMprStart for its
    // start records. The second runs only if the first succeeded.
    const int started = opened ? ReadMprStart(&host.head) : 0;
    EXPECT_EQ(started, 0) << c.what;
    ASSERT_NE(host.head.child, nullptr) << c.what;
    EXPECT_EQ(std::string(LastDialogMessage()), c.message) << c.what;
    EXPECT_FALSE(MprReaderOpen()) << c.what;
    EXPECT_EQ(MprPlayback, 0) << c.what;
    EXPECT_EQ(InMultiplayer, 0) << c.what;
    // After a successful open, a refusal has to leave multiplayer exactly once; a file refused by
    // the open never gets that far.
    EXPECT_EQ(LeaveCount, opened ? 1 : 0) << c.what;
    if (opened) {
      EXPECT_EQ(CurrentRace, nullptr) << c.what << ": the Race of the open goes";
    } else {
      EXPECT_EQ(CurrentRace, before) << c.what << ": refused before a Race was made";
    }
  }
}

TEST_F(MprReplays, ARecordThatDoesNotFitEndsThePlayback) {
  MakeRace();
  ASSERT_TRUE(rig.LoadWorld());
  // The first 1040 bytes are the complete header of a version 1 file, 80 + 12 * 80.
  const std::string head = VersionOneFile("").substr(0, 1040);
  const Bytes v = SessionValues(0, 1, 0);
  std::string start;
  start += static_cast<char>(v.size());
  start += std::string(v.begin(), v.end());
  start += std::string("\x10\x00\x00\x00", 4);
  const std::string good("\x11\x00\xFD\x00\x01\x00\x33", 7);  // frame 17: a one-byte individual packet
  struct Case {
    const char* what;
    std::string record;  // a record of frame 17 after the good one
    bool followed;       // a good record follows, which would be read from a misaligned place
    bool unknownShown;
  };
  // The two overlong cases bring all the bytes they promise, 253 and 256, so they are refused for
  // the length itself and not because the file ends.
  const Case cases[] = {
      {"bundle longer than 252", std::string("\x11\x00\xFC\x00\xFD\x00", 6) + std::string(253, 'b'), true, false},
      {"individual packet longer than 255", std::string("\x11\x00\xFD\x00\x00\x01", 6) + std::string(256, 'i'), true,
       false},
      {"length past the file", std::string("\x11\x00\xFC\x00\x10\x00", 6) + std::string(8, 'b'), false, false},
      {"length cut off", std::string("\x11\x00\xFC\x00\x10", 5), false, false},
      {"position past the file", std::string("\x11\x00\xFE\x00", 4) + std::string(63, 'p'), false, false},
      {"connection beyond the clients", std::string("\x11\x00\xFD\x10\x01\x00\x01", 7), true, false},
      {"unknown kind", std::string("\x11\x00\x07\x00\x01\x00\x01", 7), true, true},
  };
  for (const Case& c : cases) {
    rig.folder.WriteFile("data/mpr/cut.mpr", head + start + good + c.record + (c.followed ? good : ""));
    ClearMessages();
    FedRecords.clear();
    ASSERT_EQ(OpenMpr(&host.head, "cut"), 1) << c.what;
    ASSERT_EQ(ReadMprStart(&host.head), 1) << c.what;
    FedRecords.clear();
    PlayStep = 17;
    EXPECT_EQ(ReadMprPacket(17), 0) << c.what;
    ASSERT_EQ(FedRecords.size(), 1u) << c.what << ": only the good record before it";
    EXPECT_EQ(FedRecords[0], (Fed{MPR_INDIVIDUAL, 17, 0, Bytes{0x33}})) << c.what;
    EXPECT_EQ(MessageShown(TXT_3a_unkmpkt_), c.unknownShown) << c.what;
    // The step after must not pick up the record that follows the refused one, or data would be
    // read from the wrong place.
    EXPECT_EQ(ReadMprPacket(18), 0) << c.what << ": the playback stays ended";
    EndMprRecording();
    EXPECT_FALSE(MprReaderOpen()) << c.what;
  }
}

TEST_F(MprReplays, ARecordingWithoutItsEndPlaysToTheEndOfTheFile) {
  MakeRace();
  ASSERT_TRUE(rig.LoadWorld());
  StartRecording();
  const Bytes p = Packet(14, 4, 1);
  StashMprGamePacket(101, 0, 4, p.data());
  // Writes frame 101 without ending the recording, so the file has a frame but no end record.
  FlushMprFrame();
  // The program stopped here: the file holds no end and no results.
  std::fflush(MprRec.file.file);
  rig.folder.WriteFile("data/mpr/cut.mpr", TempFile());
  const std::string s = rig.folder.ReadFile("data/mpr/cut.mpr");
  EXPECT_EQ(s.substr(72, 8), std::string(8, '\0'));
  ASSERT_EQ(OpenMpr(&host.head, "cut"), 1);
  // The race had config 1, but that is written by the end, which this file never had.
  EXPECT_EQ(CurrentRace->config, 0);
  ASSERT_EQ(ReadMprStart(&host.head), 1);
  FedRecords.clear();
  PlayStep = 101;
  // Running out of file gives the same result as an end record: the packet is handed out and the
  // call returns 0.
  EXPECT_EQ(ReadMprPacket(101), 0);
  ASSERT_EQ(FedRecords.size(), 1u);
  EXPECT_EQ(FedRecords[0].bytes, p);
}

TEST_F(MprReplays, KeptNamesFollowTheSessionAndNamesInUseGetANumber) {
  Race* race = MakeRace();
  char code[8] = {};
  FormatRaceTrackCode(code);
  const std::string c = code;
  race->resultCount = 1;
  struct Case {
    int phase, laps;
    std::string name;
  };
  // The name is put together from the phase, its length, the racers and the results: 10M for ten
  // minutes, 3L for three laps, 2R for the two players and 1Q or 1F for the one result. Without
  // laps, just the racers are named. The third case takes the plain name, so the next two get 2
  // and 3.
  const Case cases[] = {
      {RP_QUALIFY, 3, c + "_qual_10M_2R_1Q"},
      {RP_RACE, 0, c + "_2R"},
      {RP_RACE, 3, c + "_race_3L_2R_1F"},
      {RP_RACE, 3, c + "_race_3L_2R_1F_2"},
      {RP_RACE, 3, c + "_race_3L_2R_1F_3"},
  };
  for (const Case& k : cases) {
    RacePhase = k.phase;
    race->laps = static_cast<uint8_t>(k.laps);
    race->qualifyMinutes = 10;
    // Saving uses up the temporary file, so each case needs a recording of its own.
    StartRecording();
    EndMprRecording();
    ClearMessages();
    EXPECT_EQ(BuildMprSaveName(), 1) << k.name;
    EXPECT_TRUE(MessageShown(TXT_3a_savedmpr)) << k.name;
    EXPECT_TRUE(MessageShown(k.name.c_str())) << k.name;
    EXPECT_FALSE(rig.folder.ReadFile("data/mpr/" + k.name + ".mpr").empty()) << k.name;
  }
  RacePhase = RP_NONE;
  // Nothing to rename: no message.
  ClearMessages();
  EXPECT_EQ(SaveMpr("again"), 0);
  EXPECT_FALSE(MessageShown(TXT_3a_savedmpr));
  // A typed name cannot leave the replay folder.
  StartRecording();
  EndMprRecording();
  EXPECT_EQ(SaveMpr("..\\..\\out"), 1);
  EXPECT_FALSE(rig.folder.ReadFile("data/mpr/....out.mpr").empty());
}

TEST_F(MprReplays, AutoSaveKeepsMultiplayerRacesOfThirtySecondsWithTheSettingTwo) {
  Race* race = MakeRace();
  GameSession session{};
  InMultiplayer = 1;
  const struct {
    int setting;
    int32_t clock, steps;
    // Thirty seconds are 3000 hundredths. Both the race clock and the steps since the start must
    // reach it, and one less in either is enough not to keep the file.
    bool kept;
  } cases[] = {{2, 3000, 3000, true}, {1, 3000, 3000, false}, {2, 2999, 3000, false}, {2, 3000, 2999, false}};
  const int before = CfgMPRAutoSave;
  int kept = 0;
  for (const auto& k : cases) {
    CfgMPRAutoSave = k.setting;
    StartRecording();
    race->raceClock = k.clock;
    session.stepsSinceStart = k.steps;
    ClearMessages();
    // The recording is ended in all four cases, whether or not it is kept.
    AutoSaveReplay(&session);
    EXPECT_EQ(MprRecording, 0);
    EXPECT_EQ(MessageShown(TXT_3a_savedmpr), k.kept) << k.setting << " " << k.clock << " " << k.steps;
    kept += k.kept;
  }
  EXPECT_EQ(kept, 1);
  CfgMPRAutoSave = before;
  // The save key's entry: no name, or nothing recorded, gives its message.
  session.owner = &host.head;
  SaveMprReplayAs(&session, "typed");
  ASSERT_NE(host.head.child, nullptr);
  EXPECT_STREQ(LastDialogMessage(), TXT_3a_rplnorec);
  host.head.child = nullptr;
  StartRecording();
  SaveMprReplayAs(&session, "");
  ASSERT_NE(host.head.child, nullptr);
  EXPECT_STREQ(LastDialogMessage(), TXT_3a_savenonm);
  // An empty name must not cost the player the recording: it goes on, and the next call with a
  // name still saves it.
  EXPECT_EQ(MprRecording, 1);
  host.head.child = nullptr;
  SaveMprReplayAs(&session, "typed");
  EXPECT_EQ(MprRecording, 0);
  EXPECT_FALSE(rig.folder.ReadFile("data/mpr/typed.mpr").empty());
}

TEST_F(MprReplays, ALockStepRaceIsRecordedFromItsStartAndPlaysBackFromTheMenuToItsEnd) {
  const struct {
    int setting;
    int mode;
    int recorded;
  } starts[] = {{0, MODE_NORMAL, 0}, {1, MODE_DEDICATED, 0}, {1, MODE_NORMAL, 1}};
  // Recording on its own needs a setting above 0 and a program that is not a dedicated server; the
  // last row has both, and its session runs on for the rest of the test.
  for (const auto& k : starts) {
    MakeRace();
    ASSERT_TRUE(rig.LoadWorld());
    InMultiplayer = 1;
    CfgMPRAutoSave = k.setting;
    ProgramMode = k.mode;
    ASSERT_NE(rig.Start(), nullptr);
    EXPECT_EQ(MprRecording, k.recorded) << k.setting << " " << k.mode;
    if (!k.recorded) {
      EndCurrentSession();
      // The end is only requested before this; the frame is what takes the session down.
      rig.Frame();
      ASSERT_EQ(CurrentSession, nullptr);
    }
  }
  ProgramMode = MODE_NORMAL;
  // Its own bundles go into the file as they are processed; the teardown
  // ends the recording.
  int frames = 0;
  rig.script = [&frames] {
    // Every tenth frame adds a horn packet, so some of the recorded bundles have contents.
    if (++frames % 10 != 0) return;
    const uint8_t horn[PKT_HORN_SIZE] = {PKT_HORN, static_cast<uint8_t>(frames / 10 % 6), 0, 0};
    AddRacePacket(horn, sizeof horn);
  };
  ASSERT_TRUE(rig.RunUntil([] { return CurrentRace->raceClock >= 400; }, 400));
  rig.script = nullptr;
  // Read while the session still runs, to serve as the upper limit for the recorded frames.
  const int32_t last = CurrentRace->raceClock;
  EndCurrentSession();
  rig.Frame();
  ASSERT_EQ(CurrentSession, nullptr);
  EXPECT_EQ(MprRecording, 0);
  InMultiplayer = 0;
  ASSERT_EQ(SaveMpr("session"), 1);
  const std::vector<FileRecord> written = Records(rig.folder.ReadFile("data/mpr/session.mpr"));
  ASSERT_GT(written.size(), 10u);
  EXPECT_EQ(written.back().kind, MPR_END);
  // Its own bundles, and the position records of its own car, which the
  // race sends as it drives.
  std::vector<Fed> expected;
  size_t positions = 0;
  // The bound leaves out the end record, which has frame 0.
  for (size_t i = 0; i + 1 < written.size(); ++i) {
    const FileRecord& r = written[i];
    EXPECT_EQ(r.connection, 0) << i;
    if (r.kind == MPR_POSITION) {
      // Positions are compared by number alone, the bundles by step and contents.
      ++positions;
      continue;
    }
    EXPECT_EQ(r.kind, MPR_BUNDLE) << i;
    EXPECT_LE(r.frame, last) << i;
    if (i > 0) {
      EXPECT_LE(written[i - 1].frame, r.frame) << i;
    }
    expected.push_back({r.kind, r.frame, r.connection, Bytes(r.bytes.begin(), r.bytes.end())});
  }

  // Played from the main menu: every bundle reaches the reader at its step,
  // and the end record ends the session.
  FedRecords.clear();
  // From here the session sets the pace and not the test's loop, so bundles are stamped with
  // ProcessedFrame.
  StepOfSession = true;
  root = CreateMainMenu(nullptr);
  ASSERT_NE(root, nullptr);
  // The request is only queued; the next frame of the menu opens the file and starts the session.
  ASSERT_EQ(QueueMenuReplay("session", 1), 1);
  FrameOfMenu();
  ASSERT_EQ(root->child, nullptr) << LastDialogMessage();
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(MprPlayback, 1);
  EXPECT_EQ(CurrentSession->replayPlaying, 1);
  ASSERT_GE(FedRecords.size(), StartPackets.size());
  for (size_t i = 0; i < StartPackets.size(); ++i) EXPECT_EQ(FedRecords[i].bytes, StartPackets[i]) << i;
  // The start packets have been checked, so what remains compares directly with the records of the
  // file.
  FedRecords.erase(FedRecords.begin(), FedRecords.begin() + static_cast<long>(StartPackets.size()));
  for (int i = 0; i < 1000 && CurrentSession; ++i) FrameOfMenu();
  EXPECT_EQ(CurrentSession, nullptr) << "the end record ended the session";
  EXPECT_EQ(MprPlayback, 0);
  EXPECT_FALSE(MprReaderOpen());
  EXPECT_GE(LeaveCount, 1);
  EXPECT_GT(positions, 0u);
  size_t fedPositions = 0;
  std::vector<Fed> fedBundles;
  for (const Fed& f : FedRecords) {
    if (f.kind == MPR_POSITION) ++fedPositions;
    else fedBundles.push_back(f);
  }
  EXPECT_EQ(fedPositions, positions);
  // Not sorted: the bundles must arrive in exactly the order the file holds them.
  EXPECT_EQ(fedBundles, expected);
}

TEST_F(MprReplays, TheSaveKeyAsksForANameAndKeepsTheRecordingUnderIt) {
  InitScreen(&host.head, nullptr, dialog_test::HostUpdate, nullptr);
  MakeRace();
  ASSERT_TRUE(rig.LoadWorld());
  InMultiplayer = 1;
  CfgMPRAutoSave = 1;
  GameSession* s = rig.Start(&host.head);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(MprRecording, 1);
  for (int i = 0; i < 20; ++i) rig.Frame();
  int32_t key = '2';
  HandleSessionKey(s, INPUT_KEY, &key);
  ASSERT_NE(host.head.child, nullptr);
  EXPECT_STREQ(LastTextEntry.title, TXT_3a_savemprn);
  EXPECT_EQ(LastTextEntry.maxLength, 28);
  // The name dialog is dropped and its answer is given by calling SaveMprReplayAs directly. The
  // colon is left out of the file name.
  host.head.child = nullptr;
  SaveMprReplayAs(s, "my:race");
  EXPECT_EQ(MprRecording, 0);
  EXPECT_TRUE(MessageShown(TXT_3a_savedmpr));
  const std::string kept = rig.folder.ReadFile("data/mpr/myrace.mpr");
  ASSERT_GT(kept.size(), static_cast<size_t>(MPR_HEADER_SIZE));
  EXPECT_EQ(Records(kept).back().kind, MPR_END);
  // Nothing is recorded any more: the key says so.
  ClearMessages();
  HandleSessionKey(s, INPUT_KEY, &key);
  // With nothing recorded the key gives a line in the message list and does not open the name
  // dialog.
  EXPECT_EQ(host.head.child, nullptr);
  EXPECT_TRUE(MessageShown(TXT_3a_rplnorec));
  s->owner = nullptr;
  EndCurrentSession();
  rig.Frame();
  EXPECT_EQ(CurrentSession, nullptr);
  InMultiplayer = 0;
}

TEST_F(MprReplays, AFileThatCannotBeCreatedGivesItsMessageAndNoRecording) {
  MakeRace();
  // With the folder gone the temporary file cannot be created.
  std::filesystem::remove_all("data/mpr");
  StartMprRecording(0);
  EXPECT_EQ(MprRecording, 0);
  EXPECT_TRUE(MessageShown(TXT_3a_nocrtmpr));
  const Bytes p = Packet(17, 4, 0);
  StashMprGamePacket(120, 0, 4, p.data());
  // Without a recording the stash takes nothing, so callers need not ask first.
  EXPECT_EQ(MprRec.gameCount, 0);
  std::filesystem::create_directories("data/mpr");
}

TEST_F(MprReplays, EachProcessedBundleIsStashedForTheFrameAtWhichItTakesEffect) {
  MakeRace();
  ResetFrameBundles();
  ConnectionCount = 1;
  OwnConnection = 0;
  ProcessedFrame = 500;
  StepDelay = 30;
  StartRecording();
  // The delay is taken off: 500 - 30 = 470 is the first open frame, so 469 counts as written.
  EXPECT_EQ(MprRec.writtenFrame, 469);
  BundleQueue& own = ClientInfo[0].bundles;
  // Lines the queue up with the step about to be processed, so the two bundles stored next belong
  // to 500 and 501.
  own.bundleCount = 500;
  // A bundle entry: the length byte, then the horn packet itself.
  const uint8_t entry[] = {PKT_HORN_SIZE, PKT_HORN, 2, 0, 0};
  own.StoreBundle(entry, sizeof entry);
  own.StoreEmptyBundle();
  ProcessFrameBundles();
  ProcessFrameBundles();  // an empty entry is nothing to keep
  EXPECT_EQ(ProcessedFrame, 502);
  ASSERT_EQ(MprRec.gameCount, 1);
  const MprGameEntry& e = MprRec.game[0];
  // Processed at step 500 but in effect 30 steps earlier in the race's count: 500 - 30 = 470.
  EXPECT_EQ(e.frame, 470);
  EXPECT_EQ(e.kind, MPR_BUNDLE);
  EXPECT_EQ(e.connection, 0);
  ASSERT_EQ(e.length, static_cast<int>(sizeof entry));
  EXPECT_EQ(Bytes(e.bytes, e.bytes + e.length), Bytes(entry, entry + sizeof entry));
  // The frame processing writes the frames due, trailing by 100.
  ProcessedFrame = 630;
  own.bundleCount = 630;
  own.StoreEmptyBundle();
  ProcessFrameBundles();
  // 630 less the delay of 30 and the 100 frames the file trails by gives 500, which covers frame
  // 470 and empties the stash.
  EXPECT_EQ(MprRec.writtenFrame, 500);
  EXPECT_EQ(MprRec.gameCount, 0);
  ResetFrameBundles();
  ConnectionCount = 0;
}

}  // namespace
