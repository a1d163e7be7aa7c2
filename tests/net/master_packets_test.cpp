// The host's packets to the master: their sizes and fields, which need a
// host on the master, and the game reports with their rules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/program_mode.h"
#include "net/client_removal.h"
#include "net/host_commands_local.h"
#include "net/track_change_request.h"
#include "net/lap_time_packet.h"
#include "net/master_link.h"
#include "net/master_packets.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master_report.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "vehicle/car_models.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Filled by Keep, which takes the place of the link's sender. Cases clear it before a send, so its
// size tells whether that one call sent anything.
std::vector<Bytes> Frames;  // whole frames, length byte first

// Copies the bytes, so a test can still read the frame after the sending call has returned.
void Keep(const uint8_t* frame, int length) { Frames.emplace_back(frame, frame + length); }

class MasterPackets : public ::testing::Test {
 protected:
  // Puts a host on the master with three connections and a known track. The expected packets below
  // are built from these values, so a change here changes them too.
  void SetUp() override {
    InMultiplayer = 1;
    ServerSide = 1;
    MprPlayback = 0;
    ProgramMode = MODE_NORMAL;
    MasterFrameSender = Keep;
    Frames.clear();
    ConnectionCount = 3;
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
    std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
    // Four different bytes, so a wrong byte order would show: this id must appear in a packet as
    // 0D 0C 0B 0A.
    ClientMasterUserIds[0] = 0x0A0B0C0D;
    ClientMasterUserIds[1] = 0x11;
    ClientMasterUserIds[2] = 0x22;
    GameClockMs = 1000;
    std::strcpy(SelectedTrack, "Coastline");
    // The track name gives byte 4 of the HIP packet and this record gives bytes 5 and 6. The first
    // number is sent one lower, so Coastline with 1, 0, 0 goes out as 2, 0, 0.
    TrackChoice = TrackChoiceRecord{1, 0, 0};
    // The next three settings fill the HIP packet from byte 7: the slots there, the rules from
    // byte 8 and the flags at byte 12.
    CfgMaxConns = 4;
    CfgMPRules = 7;
    CfgMPFlags = 1;
    CfgGamePass[0] = 0;
    QualifyMinutes = 0;
  }
  // These are globals that outlive the fixture, so the sender, the mode and the client records are
  // put back for the tests that follow.
  void TearDown() override {
    MasterFrameSender = nullptr;
    InMultiplayer = 0;
    ConnectionCount = 1;
    GameClockMs = 0;
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
  }
  // Drops the length byte. That byte counts the packet without itself, which is why the tests
  // compare it with the size of the expected packet.
  static Bytes Payload(const Bytes& frame) { return Bytes(frame.begin() + 1, frame.end()); }
  // Builds the expected game report: a five-byte head that ends in the type, then the payload. A
  // report that carries just a user id is nine bytes long.
  static Bytes Report(uint8_t type, const Bytes& payload) {
    Bytes b = {'Z', 'V', 'P', 0, type};
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
  }
};

TEST_F(MasterPackets, TaggedPacketsAtTheirSizesAndWhoMaySendThem) {
  struct Case {
    const char* name;
    std::function<int()> send;
    Bytes packet;
    // 0 for the one packet that goes out even while InMultiplayer is 0, the answer to a join.
    int needsListedHost;
  };
  // Numbers of several bytes go lowest byte first, so 0x01020304 is sent as 4, 3, 2, 1. The skin
  // name has a field of 16 bytes: its 21 characters are cut to 15 and a closing zero. In HRS the
  // first argument lands in byte 4 and the second in byte 5.
  const Case cases[] = {
      {"HVP", [] { return SendHostVersion(); }, {'H', 'V', 'P', 0, 0, 3, 72, 0}, 1},
      {"HIP", [] { return SendHostInfo(); }, {'H', 'I', 'P', 0, 2, 0, 0, 4, 7, 0, 0, 0, 1, 0, 0, 0}, 1},
      {"JOJ", [] { return ReportUserJoined(0x01020304); }, {'J', 'O', 'J', 0, 4, 3, 2, 1}, 1},
      {"JOL", [] { return ReportUserLeft(0x01020304); }, {'J', 'O', 'L', 0, 4, 3, 2, 1, 0, 0, 0, 0}, 1},
      {"HRS", [] { return SendHostRaceStart(12, 0); }, {'H', 'R', 'S', 0, 12, 0, 0, 0}, 1},
      {"HRS qualifying", [] { return SendHostRaceStart(0, 20); }, {'H', 'R', 'S', 0, 0, 20, 0, 0}, 1},
      {"JOK", [] { return SendJoinAnswer(0xA1B2C3D4, 4); }, {'J', 'O', 'K', 0, 0xD4, 0xC3, 0xB2, 0xA1, 4, 0, 0, 0}, 0},
      {"SKI", [] { return SendSkinName("a_very_long_skin_name"); },
       {'S', 'K', 'I', 0, 'a', '_', 'v', 'e', 'r', 'y', '_', 'l', 'o', 'n', 'g', '_', 's', 'k', 'i', 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs each case on the master first and then off it, so a packet that is held back is known
    // to be sendable otherwise.
    for (int listed = 1; listed >= 0; --listed) {
      Frames.clear();
      InMultiplayer = listed;
      const int sent = c.send();
      if (listed || !c.needsListedHost) {
        EXPECT_EQ(sent, 1);
        ASSERT_EQ(Frames.size(), 1u);
        EXPECT_EQ(Frames[0][0], c.packet.size());
        EXPECT_EQ(Payload(Frames[0]), c.packet);
      } else {
        EXPECT_EQ(sent, 0);
        EXPECT_TRUE(Frames.empty());
      }
    }
    InMultiplayer = 1;
  }
  // Without a link nothing goes at all.
  MasterFrameSender = nullptr;
  // This packet does not depend on InMultiplayer, so its 0 here can come only from the missing
  // sender.
  EXPECT_EQ(SendJoinAnswer(1, 0), 0);
  EXPECT_EQ(SendHostVersion(), 0);
}

TEST_F(MasterPackets, ZeroUserIdsAndUnknownTracksSendNothing) {
  EXPECT_EQ(ReportUserJoined(0), 0);
  EXPECT_EQ(ReportUserLeft(0), 0);
  std::strcpy(SelectedTrack, "Nowhere");
  // An unknown track gives -1, not the 0 of a packet that was merely not due, so a caller can tell
  // the two apart.
  EXPECT_EQ(SendHostInfo(), -1);
  EXPECT_TRUE(Frames.empty());
}

// Starts from CfgMPFlags, which is 1, and adds 4 when qualifying minutes are set and 8 when there
// is a password. A dedicated host with both sends 1 + 4 + 8 = 13. The dedicated and no-graphics
// modes also offer one slot fewer, 3 of the 4 in CfgMaxConns.
TEST_F(MasterPackets, HostInfoFlagsAndGuestSlots) {
  struct Case {
    int mode, qualify, password;
    uint8_t slots;
    int flags;
  };
  const Case cases[] = {
      {MODE_NORMAL, 0, 0, 4, 1},       {MODE_NORMAL, 10, 0, 4, 1 | 4}, {MODE_NORMAL, 0, 1, 4, 1 | 8},
      {MODE_DEDICATED, 5, 1, 3, 1 | 4 | 8}, {MODE_NOGFX, 0, 0, 3, 1},
  };
  for (const Case& c : cases) {
    Frames.clear();
    ProgramMode = c.mode;
    QualifyMinutes = c.qualify;
    std::strcpy(CfgGamePass, c.password ? "x" : "");
    ASSERT_EQ(SendHostInfo(), 1);
    const Bytes p = Payload(Frames[0]);
    EXPECT_EQ(p[7], c.slots);
    EXPECT_EQ(p[12], c.flags);
  }
  ProgramMode = MODE_NORMAL;
}

// A sent report moves its client's masterDeadline to the clock plus MASTER_REFRESH_MS, while a
// refused one must leave it alone.
TEST_F(MasterPackets, GameReportsByTypeStampTheClientsDeadline) {
  struct Case {
    const char* name;
    std::function<int()> send;
    int client;
    Bytes report;  // empty: not sent
  };
  // Lap reports carry the configuration one lower than the argument: 1 becomes 0 and 3 becomes 2.
  // The time is split up, so 6543 hundredths are 1, 5, 43 and 12345 are 2, 3, 45. Split reports
  // use type 12 plus the split number, held between 13 and 15. A user value of 2048 still goes out
  // as it is, but 2049 is replaced by the bytes FD FF. A track or car outside its table stops the
  // report.
  const Case cases[] = {
      {"lap", [] { return ReportLapToMaster(1, 0x11, 2, 1, 0, 3, 6543); }, 1,
       Report(MR_LAP, {0x11, 0, 0, 0, 2, 0, 0, 3, 1, 5, 43, 0})},
      {"lap of a computer driver", [] { return ReportLapToMaster(0, 0, 0, 3, 1, 0, 12345); }, 0,
       Report(MR_LAP, {0, 0, 0, 0, 0, 2, 1, 0, 2, 3, 45, 0})},
      {"lap on an unknown track", [] { return ReportLapToMaster(1, 0x11, -1, 1, 0, 3, 6543); }, 1, {}},
      {"lap on a track past the table", [] { return ReportLapToMaster(1, 0x11, 4, 1, 0, 3, 6543); }, 1, {}},
      {"lap of an unknown car", [] { return ReportLapToMaster(1, 0x11, 1, 1, 0, 8, 6543); }, 1, {}},
      {"split 1", [] { return ReportSplitToMaster(2, 1, 999); }, 2, Report(13, {0x22, 0, 0, 0, 0, 9, 99, 0})},
      {"split 2", [] { return ReportSplitToMaster(2, 2, 100); }, 2, Report(14, {0x22, 0, 0, 0, 0, 1, 0, 0})},
      {"split 3", [] { return ReportSplitToMaster(2, 3, 0); }, 2, Report(15, {0x22, 0, 0, 0, 0, 0, 0, 0})},
      {"split 0 held at 13", [] { return ReportSplitToMaster(2, 0, 0); }, 2, Report(13, {0x22, 0, 0, 0, 0, 0, 0, 0})},
      {"split 7 held at 15", [] { return ReportSplitToMaster(2, 7, 0); }, 2, Report(15, {0x22, 0, 0, 0, 0, 0, 0, 0})},
      {"qualifying result", [] { return ReportQualifyingResult(1, 2, 9); }, 1,
       Report(MR_QUAL_RESULT, {0x11, 0, 0, 0, 2, 9, 0, 0})},
      {"user value", [] { return ReportUserValue(1, 2048); }, 1, Report(MR_USER_VALUE, {0x11, 0, 0, 0, 0, 8, 0, 0})},
      {"user value above 2048", [] { return ReportUserValue(1, 2049); }, 1,
       Report(MR_USER_VALUE, {0x11, 0, 0, 0, 0xFD, 0xFF, 0, 0})},
      {"pitted", [] { return SendMasterUserEvent(2, MR_PITTED); }, 2, Report(MR_PITTED, {0x22, 0, 0, 0})},
      {"spectate", [] { return SendMasterUserEvent(0, MR_SPECTATE); }, 0,
       Report(MR_SPECTATE, {0x0D, 0x0C, 0x0B, 0x0A})},
      {"joined race", [] { return ReportJoinedRace(1, 5); }, 1, Report(MR_JOINED_RACE, {0x11, 0, 0, 0, 5, 0, 0, 0})},
      {"joined race, no car", [] { return ReportJoinedRace(1, -1); }, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed before each case, so a deadline found afterwards was set by this send and not by an
    // earlier one.
    for (IPClientInfo& r : ClientInfo) r.masterDeadline = 0;
    Frames.clear();
    GameClockMs = 7000;
    const int sent = c.send();
    if (c.report.empty()) {
      EXPECT_EQ(sent, 0);
      EXPECT_TRUE(Frames.empty());
      EXPECT_EQ(ClientInfo[c.client].masterDeadline, 0);
      // A refused report has nothing further to check, so the run off the master below is skipped.
      continue;
    }
    EXPECT_EQ(sent, 1);
    ASSERT_EQ(Frames.size(), 1u);
    EXPECT_EQ(Frames[0][0], c.report.size());
    EXPECT_EQ(Payload(Frames[0]), c.report);
    EXPECT_EQ(ClientInfo[c.client].masterDeadline, 7000 + MASTER_REFRESH_MS);
    // A host not on the master sends no report.
    Frames.clear();
    InMultiplayer = 0;
    EXPECT_EQ(c.send(), 0);
    EXPECT_TRUE(Frames.empty());
    // Put back inside the loop, because the next case again expects to be sent.
    InMultiplayer = 1;
  }
}

// The minutes have one byte and stop at 255 instead of wrapping. 60000000 hundredths are exactly
// 10000 minutes, hence 255 with zero seconds and hundredths. 599999 is 99 minutes, 59 seconds and
// 99 hundredths, and a negative time is written as zero.
TEST_F(MasterPackets, LapTimesAsMinutesSecondsAndHundredths) {
  struct Case {
    int32_t hundredths;
    Bytes bytes;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}},          {99, {0, 0, 99, 0}},        {6543, {1, 5, 43, 0}},
      {599999, {99, 59, 99, 0}},  {-5, {0, 0, 0, 0}},         {60000000, {255, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t out[4];
    WriteMasterLapTime(c.hundredths, out);
    EXPECT_EQ(Bytes(out, out + 4), c.bytes) << c.hundredths;
  }
}

// The first argument is the client to start from, and the result is the number of ids written,
// four bytes each from byte 4. Starting at 1 leaves out the host's own record.
TEST_F(MasterPackets, HostPlayersListsTheClientsInTableOrder) {
  uint8_t out[HPP_SIZE];
  EXPECT_EQ(BuildHostPlayers(0, out), 3);
  EXPECT_EQ(out[4], 0x0D);
  EXPECT_EQ(out[8], 0x11);
  EXPECT_EQ(out[12], 0x22);
  // The buffer was not cleared by the test, so this zero shows that the builder also fills the
  // places after the last client.
  EXPECT_EQ(out[16], 0);
  EXPECT_EQ(BuildHostPlayers(1, out), 2);
  EXPECT_EQ(out[4], 0x11);
  ConnectionCount = 1;
  EXPECT_EQ(BuildHostPlayers(1, out), 0);
  // With the host alone the list is empty, and an empty list is not sent.
  EXPECT_EQ(SendHostPlayers(1), 0);
  EXPECT_TRUE(Frames.empty());
}

TEST_F(MasterPackets, AHostSessionOnTheMasterReportsTheHostAndStartsWithoutOldIds) {
  OwnMasterUserId.store(0x55);
  // A place beyond the three connections in use, to show that a new session clears ids there as
  // well and not just those of current clients.
  ClientMasterUserIds[5] = 0x99;
  // With 1 as the second argument the host's record takes OwnMasterUserId and a JOJ goes out for
  // it. With 0, as in the second call, the record stays zero and nothing is sent.
  NewHostSession(0, 1);
  EXPECT_EQ(ClientMasterUserIds[0], 0x55u);
  EXPECT_EQ(ClientMasterUserIds[1], 0u);
  EXPECT_EQ(ClientMasterUserIds[5], 0u);
  ASSERT_EQ(Frames.size(), 1u);
  EXPECT_EQ(Payload(Frames[0]), (Bytes{'J', 'O', 'J', 0, 0x55, 0, 0, 0}));
  Frames.clear();
  NewHostSession(0, 0);
  EXPECT_EQ(ClientMasterUserIds[0], 0u);
  EXPECT_TRUE(Frames.empty());
  OwnMasterUserId.store(0);
  delete CurrentRace;  // the sessions' race
  CurrentRace = nullptr;
}

// RemoveConn fills the gap with the last record. With four connections, removing 1 moves 3 into
// its place, and the user ids must move in step or later reports would name the wrong player. The
// JOL carries the leaver's id, so it has to be read before the move overwrites it.
TEST_F(MasterPackets, ALeavingGuestIsReportedAndTheMovedRecordKeepsItsId) {
  ConnectionCount = 4;
  ClientMasterUserIds[3] = 0x33;
  RemoveConn(1);
  ASSERT_EQ(Frames.size(), 1u);
  EXPECT_EQ(Payload(Frames[0]), (Bytes{'J', 'O', 'L', 0, 0x11, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ConnectionCount, 3);
  // The last record took the leaver's place, its user id with it.
  EXPECT_EQ(ClientMasterUserIds[1], 0x33u);
  EXPECT_EQ(ClientMasterUserIds[2], 0x22u);
  EXPECT_EQ(ClientMasterUserIds[3], 0u);
  // A leaver without a user id is not reported.
  Frames.clear();
  ClientMasterUserIds[2] = 0;
  // Record 2 is now the last of three, so nothing moves, and its zero id is what keeps the JOL
  // back.
  RemoveConn(2);
  EXPECT_TRUE(Frames.empty());
}

// ReportLapTimeToMaster gathers what the report needs from the race and the slot: the track number
// from its name, the car from its place in CarModelNames and the user id from the slot's
// connection.
TEST_F(MasterPackets, LapPacketsReadOnTheHostBecomeLapAndSplitReports) {
  Race race;
  std::strcpy(race.trackName, "Greenmoor");
  race.config = 1;
  race.reversed = 0;
  PlayerInfo info{};
  info.connection = 1;
  info.kind = PK_REMOTE;
  PlayerSlot* human = race.AddPlayer(info);
  ASSERT_NE(human, nullptr);
  std::strcpy(human->carChoice.carCode, CarModelNames[2]);
  // On the same connection as the human, yet its lap must carry user id 0, so that a computer
  // driver's time is not credited to the guest.
  info.kind = PK_AI_REMOTE;
  PlayerSlot* ai = race.AddPlayer(info);
  ASSERT_NE(ai, nullptr);
  std::strcpy(ai->carChoice.carCode, CarModelNames[4]);
  // Back to a human player, so the unknown car code is the only reason for its lap to be left out.
  info.kind = PK_REMOTE;
  PlayerSlot* odd = race.AddPlayer(info);
  std::strcpy(odd->carChoice.carCode, "NOCAR");
  struct Case {
    const char* name;
    PlayerSlot* slot;
    uint8_t kind;
    Bytes report;  // empty: none
  };
  const Case cases[] = {
      {"a human's lap", human, LAP_TIME_LAP, Report(MR_LAP, {0x11, 0, 0, 0, 1, 0, 0, 2, 1, 1, 1, 0})},
      {"a computer driver's lap", ai, LAP_TIME_LAP, Report(MR_LAP, {0, 0, 0, 0, 1, 0, 0, 4, 1, 1, 1, 0})},
      {"a lap in a car outside the table", odd, LAP_TIME_LAP, {}},
      {"a split without a car", human, LAP_TIME_SPLIT, Report(13, {0x11, 0, 0, 0, 1, 1, 1, 0})},
      {"a finish", human, LAP_TIME_FINISH, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames.clear();
    // 6101 hundredths are 1 minute, 1 second and 1 hundredth, the 1, 1, 1 near the end of the
    // expected reports.
    ReportLapTimeToMaster(race, *c.slot, c.kind, 6101);
    if (c.report.empty()) {
      EXPECT_TRUE(Frames.empty());
      continue;
    }
    ASSERT_EQ(Frames.size(), 1u);
    EXPECT_EQ(Payload(Frames[0]), c.report);
  }
  // Not on the master: nothing.
  Frames.clear();
  MasterFrameSender = nullptr;
  ReportLapTimeToMaster(race, *human, LAP_TIME_LAP, 6101);
  EXPECT_TRUE(Frames.empty());
}

// Both changes make the host send its whole HIP packet again. There is no smaller packet for just
// the rules or the track in what is expected here.
TEST_F(MasterPackets, TheMasterHearsOfNewRulesAndANewTrack) {
  GameState = GAME_IDLE;
  CfgMPRules = 0x21;
  SendHostRules();
  ASSERT_EQ(Frames.size(), 1u);
  EXPECT_EQ(Payload(Frames[0]), (Bytes{'H', 'I', 'P', 0, 2, 0, 0, 4, 0x21, 0, 0, 0, 1, 0, 0, 0}));

  Frames.clear();
  // The name starts at byte 4 and the rest of the array is zero, which ends it. The 2 and 1 at
  // bytes 1 and 2 come out as 1, 1 in HIP, since the configuration is sent one lower.
  uint8_t change[36] = {10, 2, 1, 0};
  std::strcpy(reinterpret_cast<char*>(change + 4), "Coastline");
  ReadTrackChangeRequest(change);
  ASSERT_EQ(Frames.size(), 1u);
  EXPECT_EQ(Payload(Frames[0]), (Bytes{'H', 'I', 'P', 0, 2, 1, 1, 4, 0x21, 0, 0, 0, 1, 0, 0, 0}));
  // A guest tells the master nothing.
  Frames.clear();
  ServerSide = 0;
  ReadTrackChangeRequest(change);
  EXPECT_TRUE(Frames.empty());
  ServerSide = 1;
  GameState = GAME_NONE;
}

}  // namespace
