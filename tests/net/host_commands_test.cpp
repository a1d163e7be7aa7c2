// The host's text commands: parsing, the sender levels and each command's
// effect, as tables of cases on a host with two guests.
#include "net/host_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/plug_ins.h"
#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "host_admin_support.h"
#include "net/bans.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_console.h"
#include "net/individual_packets.h"
#include "net/lobby_calls.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/packet_to_master_report.h"
#include "platform/clock.h"
#include "race/game_packets.h"
#include "race/layout_files.h"
#include "race/race_settings.h"
#include "world/layout_objects.h"
#include "support/temp_folder.h"
#include "ui/message_list.h"

namespace {

using host_admin_test::HasMessage;

// These tests feed text lines to HostCommand as the host or as one of two guests, then read what
// the line changed. The fixture's SetUp puts the shared globals into a known state, and the table
// tests call it again for each case that needs a fresh start. Results come back along several
// paths: the return code with CommandErrorText, the settings and kick flags, the sub-packets of
// the outgoing bundle, the log of packets to single guests, and masterFrames. lobbyOpen is the
// switch behind the plugged-in lobby call, so a test closes the setup screen by clearing it.
bool lobbyOpen = false;
std::vector<std::vector<uint8_t>> masterFrames;

// The sub-packets of the outgoing frame bundle.
std::vector<std::vector<uint8_t>> BundlePackets() {
  std::vector<std::vector<uint8_t>> out;
  // OutBundle[0] holds the offset where the used part ends, and each sub-packet is a length byte
  // followed by that many bytes. With a length of 4 at offset p, the bytes p+1 to p+4 are copied
  // and the next length is read at p+5.
  for (int at = OUT_BUNDLE_EMPTY; at < OutBundle[0];) {
    const int n = OutBundle[at];
    out.emplace_back(OutBundle + at + 1, OutBundle + at + 1 + n);
    at += n + 1;
  }
  return out;
}

// Client 0 is the host. The guests are clients 1 and 2 on connections 0 and 1, so a connection
// number is one less than its client number in the checks below.
class HostCommands : public ::testing::Test {
 protected:
  // Besides the framework, the tests call this directly to undo the previous case, so it must
  // reset each global that a case changes and a later one reads.
  void SetUp() override {
    BuildCrcTable();  // as start-up builds it: the game data check reads it
    // Writing a file makes the folder data/misc, where the ban test later looks for the saved ban
    // file.
    dir.WriteFile("data/misc/.keep", "");
    SetFakeSystemTime(true, FileTimeFromUnix(1797681600));
    LobbyCalls calls;
    // The lambda reads the global at each call, so a test can change lobbyOpen after this point
    // without plugging the calls in again.
    calls.open = [] { return lobbyOpen; };
    PlugLobbyCalls(calls);
    lobbyOpen = true;
    GameState = GAME_IDLE;
    InMultiplayer = 1;
    ServerSide = 1;
    MprPlayback = 0;
    ConnectionCount = 3;
    HostFlags = 0;
    PlayerConnecting = 0;
    TrackChanging = 0;
    PendingHostAction = 0;
    QuitRequested = 0;
    ListByUserName = 0;
    IpBanCount = UserBanCount = 0;
    CfgMaxConns = 5;
    CfgCarsInRace = 5;
    CfgCarsPerHost = CfgCarsPerGuest = 1;
    CfgPacksPerSec = 4;
    // All eight low bits start set, so a "/cars" line that allows fewer cars shows as a changed
    // value.
    CfgMPRules = 0xFF;
    CfgMPFlags = 0;
    CfgAutoKick = 0;
    CfgRaceStart = 1;
    CfgGamePass[0] = 0;
    // The whole table is cleared, not just the three clients in use, so that no name, admin right
    // or kick mark is left from an earlier case.
    for (IPClientInfo& c : ClientInfo) {
      std::memset(c.nameAndPlate, 0, sizeof c.nameAndPlate);
      std::memset(c.userName, 0, sizeof c.userName);
      c.admin = c.kick = 0;
    }
    Guest(0, 1, "^1Red^7Fox", "redfox", "10.0.0.1");
    Guest(1, 2, "Blue", "bluebird", "10.0.0.2");
    NetConnectionCount.store(2);
    std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
    // Without a sender there is no master link. Tests that need one install their own after SetUp.
    MasterFrameSender = nullptr;
    masterFrames.clear();
    ResetFrameBundles();
    std::memset(&Messages, 0, sizeof Messages);
    IndividualPackets = IndividualPacketLog{};
    CommandErrorText[0] = 0;
  }
  void TearDown() override {
    SetFakeSystemTime(false, FILETIME{});
    PlugInFloors();
    InMultiplayer = 0;
    ConnectionCount = 1;
    NetConnectionCount.store(0);
    MasterFrameSender = nullptr;
    QuitRequested = 0;
    GameState = GAME_NONE;
  }
  // Fills both tables that describe a guest: the connection (user name and address) and the client
  // (shown name and user name). The user name must be the same in both.
  static void Guest(int connection, int client, const char* name, const char* user, const char* ip) {
    NetConnection& n = NetConnections[connection];
    n.clientIndex = client;
    n.socket = NO_SOCKET;
    std::memset(n.userName, 0, sizeof n.userName);
    std::strcpy(n.userName, user);
    std::strcpy(n.ipText, ip);
    std::strcpy(ClientInfo[client].nameAndPlate, name);
    std::strcpy(ClientInfo[client].userName, user);
  }
  // A line is run as the host itself unless a test names a guest's client number.
  int Run(const char* line, int sender = 0) { return HostCommand(line, sender); }
  TempFolder dir;
};

// "/me" is left to the chat in upper or lower case, and with "=" after the word as well as a
// space. The result is the same for the host and for a guest.
TEST_F(HostCommands, LinesThatAreNotCommands) {
  for (const char* line : {"hello", "/me waves", "/ME", "/me=x", ""}) {
    EXPECT_EQ(Run(line), HC_NOT_A_COMMAND) << line;
    EXPECT_EQ(Run(line, 1), HC_NOT_A_COMMAND) << line;
  }
}

TEST_F(HostCommands, RefusalsByWordAndLevel) {
  // The sender's level comes from three fields together: who sends, whether that guest is an
  // administrator, and the host flags. With flag 2 a plain guest gets as far as the missing
  // parameter of "/track", but still has no right to "/exit". An administrator guest is told that
  // "/exit" is unknown, since only the host itself may use it.
  struct Case {
    const char* line;
    int sender;
    bool admin;
    int hostFlags;
    const char* error;
  } cases[] = {
      {"/nonsense", 0, false, 0, "Unknown command"},
      {"/abcdefghijklmnopq", 0, false, 0, "Unknown command"},  // a word of more than 15 characters
      {"/kick", 1, false, 0, "You do not have admin rights"},
      {"/exit", 1, true, 0, "Unknown command"},
      {"/exit", 1, false, 2, "You do not have admin rights"},
      {"/track", 1, false, 0, "You do not have admin rights"},
      {"/track", 1, false, 2, "This command needs a parameter"},  // guests may select the track
      {"/track ZZ1", 0, false, 0, "Unknown track parameter"},
      {"/track HV9", 0, false, 0, "Unknown track parameter"},
      {"/track HV1X", 0, false, 0, "Unknown track parameter"},
      {"/maxguests", 0, false, 0, "This command needs a parameter"},
      {"/ban", 0, false, 0, "This command needs 2 parameters"},
      {"/ban somebody", 0, false, 0, "This command needs 2 parameters"},
      {"/ban somebody 1234567", 0, false, 0, "This command needs 2 parameters"},
      {"/ban ab 3", 0, false, 0, "User name is not valid"},
      {"/kick ab", 0, false, 0, "User name is not valid"},
      {"/unban abcdefghijklmnopqrstuvwx", 0, false, 0, "User name is not valid"},
      {"/pass 12345678901234", 0, false, 0, "Parameter is not valid"},
      {"/vote maybe", 0, false, 0, "Parameter is not valid"},
      {"/autokick often", 0, false, 0, "Parameter is not valid"},
      {"/start sideways", 0, false, 0, "Parameter is not valid"},
      {"/cars 123", 0, false, 0, "Parameter is not valid"},
      {"/cars ABCDEFGHI", 0, false, 0, "Parameter is not valid"},
      {"/qual", 0, false, 0, "This command needs a parameter"},
  };
  for (const Case& c : cases) {
    // Clears the admin right and the error text of the case before. The two assignments below must
    // follow it, because it sets both values to 0.
    SetUp();
    ClientInfo[1].admin = c.admin ? 1 : 0;
    HostFlags = c.hostFlags;
    EXPECT_EQ(Run(c.line, c.sender), HC_REFUSED) << c.line;
    EXPECT_STREQ(CommandErrorText, c.error) << c.line;
  }
}

// A number out of range is moved to the nearest limit and the command still succeeds. "/maxguests"
// stores one more than the number given, as the host takes a connection too: 7 gives 8, 0 gives 1,
// and 40 stops at 16. "/MaxGuests=3" shows that case does not matter and that "=" may stand before
// the parameter.
TEST_F(HostCommands, SettingsAreClampedNotRefused) {
  struct Case {
    const char* line;
    int32_t* setting;
    int32_t expected;
  } cases[] = {
      {"/maxguests 0", &CfgMaxConns, 1},     {"/maxguests -4", &CfgMaxConns, 1},   {"/maxguests 7", &CfgMaxConns, 8},
      {"/maxguests 40", &CfgMaxConns, 16},   {"/carsmax 0", &CfgCarsInRace, 1},    {"/carsmax 12", &CfgCarsInRace, 12},
      {"/carsmax 99", &CfgCarsInRace, 16},   {"/carshost 9", &CfgCarsPerHost, 3},  {"/carshost -1", &CfgCarsPerHost, 0},
      {"/carsguest 2", &CfgCarsPerGuest, 2}, {"/pps 2", &CfgPacksPerSec, 3},       {"/pps 9", &CfgPacksPerSec, 6},
      {"/pps 5", &CfgPacksPerSec, 5},        {"/autokick ban", &CfgAutoKick, 2},   {"/autokick NO", &CfgAutoKick, 0},
      {"/start random", &CfgRaceStart, 3},   {"/start fixed", &CfgRaceStart, 0},   {"/MaxGuests=3", &CfgMaxConns, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run(c.line), HC_DONE) << c.line;
    EXPECT_EQ(*c.setting, c.expected) << c.line;
  }
}

// Each letter of "/cars" sets one bit, A being bit 0: "BC" gives 2 + 4 = 0x06. In "b?z" the small
// b counts as B and the other two characters are skipped, which leaves 0x02.
TEST_F(HostCommands, RulesAreSetAndSentToEveryComputer) {
  struct Case {
    const char* line;
    int32_t rules;
    int32_t flags;
  } cases[] = {
      {"/vote yes", 0xFF, 1}, {"/select yes", 0xFF, 2}, {"/cars BC", 0x06, 0}, {"/cars b?z", 0x02, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(Run(c.line), HC_DONE) << c.line;
    EXPECT_EQ(CfgMPRules, c.rules) << c.line;
    EXPECT_EQ(CfgMPFlags, c.flags) << c.line;
    // The flags in force follow the configured ones at once.
    EXPECT_EQ(HostFlags, c.flags) << c.line;
    const auto packets = BundlePackets();
    // Both packets go out whichever of the two values the command changed, the allowed cars first.
    ASSERT_EQ(packets.size(), 2u) << c.line;
    // The value is four bytes from offset 4, low byte first, so 0xFF is sent as 255, 0, 0, 0.
    EXPECT_EQ(packets[0], (std::vector<uint8_t>{PKT_ALLOWED_CARS, 0, 0, 0, static_cast<uint8_t>(c.rules), 0, 0, 0}));
    EXPECT_EQ(packets[1], (std::vector<uint8_t>{PKT_HOST_FLAGS, 0, 0, 0, static_cast<uint8_t>(c.flags), 0, 0, 0}));
  }
  // "/vote no" must clear bit 0 alone: 3 becomes 2, and the select flag stays.
  CfgMPFlags = 3;
  ASSERT_EQ(Run("/vote no"), HC_DONE);
  EXPECT_EQ(CfgMPFlags, 2);
}

TEST_F(HostCommands, HelpGivesThreeLines) {
  ASSERT_EQ(Run("/help"), HC_DONE);
  EXPECT_TRUE(HasMessage(": restart end names exit track weather qual laps wind maxguests"));
  EXPECT_TRUE(HasMessage(": carsmax carshost carsguest pps kick ban unban pass vote cars"));
  EXPECT_TRUE(HasMessage(": select msg autokick start autox axlist axclear w ws"));
  // To an administrator guest the lines go back as packets 44.
  ClientInfo[2].admin = 1;
  ASSERT_EQ(Run("/?", 2), HC_DONE);
  // The count covers both runs, so the host's own "/help" sent no packet and the guest's "/?" sent
  // three. The log keeps only the last packet, hence the check of the third line alone.
  EXPECT_EQ(IndividualPackets.count, 3);
  EXPECT_EQ(IndividualPackets.lastConnection, 1);
  EXPECT_EQ(IndividualPackets.lastPacket[0], PKT_MESSAGE);
  EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4),
               ": select msg autokick start autox axlist axclear w ws");
}

// HostGuestChatLine returns 0 when the line was taken as a command, even a refused one, and 1 when
// it is ordinary chat. The refusal goes to connection 1, which belongs to client 2, the sender.
TEST_F(HostCommands, GuestRefusalsGoBackToTheGuest) {
  EXPECT_EQ(HostGuestChatLine(2, "/kick redfox"), 0);
  ASSERT_EQ(IndividualPackets.count, 1);
  EXPECT_EQ(IndividualPackets.lastConnection, 1);
  EXPECT_EQ(IndividualPackets.lastLength, MESSAGE_PACKET_SIZE);
  const uint8_t head[4] = {PKT_MESSAGE, 0, 0, 0};
  EXPECT_EQ(std::memcmp(IndividualPackets.lastPacket, head, 4), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), "You do not have admin rights");
  EXPECT_EQ(ClientInfo[1].kick, 0);
  EXPECT_EQ(HostGuestChatLine(2, "/me grins"), 1);
  EXPECT_EQ(HostGuestChatLine(2, "plain chat"), 1);
}

TEST_F(HostCommands, AGuestsChatPacketWithACommandRunsOnTheHost) {
  auto chat = [](const char* line) {
    // The packet starts as all zeros. The copy below leaves out the terminator, so these zeros are
    // what ends the text.
    std::vector<uint8_t> p(MESSAGE_PACKET_SIZE, 0);
    p[0] = PKT_CHAT_LINE;
    std::memcpy(p.data() + 4, line, std::strlen(line));
    return p;
  };
  std::vector<uint8_t> p = chat("/kick redfox");
  ReadIndividualPacket(2, static_cast<int>(p.size()), p.data());
  EXPECT_EQ(ClientInfo[1].kick, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), "You do not have admin rights");
  // The same packet is read again with only the admin right changed, so the right alone decides
  // whether the kick happens.
  ClientInfo[2].admin = 1;
  ReadIndividualPacket(2, static_cast<int>(p.size()), p.data());
  EXPECT_EQ(ClientInfo[1].kick, 1);
  // A line that fills its 64 bytes is ended within them; nothing runs on a guest.
  p = chat("/msg ");
  // "/msg " takes bytes 4 to 8, so filling from byte 9 to the end leaves no zero anywhere in the
  // text.
  std::memset(p.data() + 9, 'z', MESSAGE_PACKET_SIZE - 9);
  // The refusal sent earlier in this test is already in the count.
  IndividualPackets.count = 0;
  ReadIndividualPacket(2, static_cast<int>(p.size()), p.data());
  EXPECT_EQ(IndividualPackets.count, 2) << "the message went to both guests";
  // Client 2 is still an administrator here, so only the change of role to guest can stop the
  // kick.
  ServerSide = 0;
  ClientInfo[1].kick = 0;
  p = chat("/kick redfox");
  ReadIndividualPacket(2, static_cast<int>(p.size()), p.data());
  EXPECT_EQ(ClientInfo[1].kick, 0);
}

TEST_F(HostCommands, MessageToEveryGuest) {
  ASSERT_EQ(Run("/msg hello all"), HC_DONE);
  EXPECT_TRUE(HasMessage("hello all"));
  EXPECT_EQ(IndividualPackets.count, 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), "hello all");
  // 63 characters and a terminator fill 64 bytes. One character more is refused, not cut off.
  const std::string longest(63, 'm'), tooLong(64, 'm');
  EXPECT_EQ(Run(("/msg " + longest).c_str()), HC_DONE);
  EXPECT_EQ(Run(("/msg " + tooLong).c_str()), HC_REFUSED);
  EXPECT_STREQ(CommandErrorText, "Parameter is not valid");
}

TEST_F(HostCommands, KickBanAndUnbanByUserName) {
  // User names match without regard to case, and a kick alone adds no ban.
  ASSERT_EQ(Run("/kick BLUEBIRD"), HC_DONE);
  EXPECT_EQ(ClientInfo[2].kick, 1);
  EXPECT_EQ(UserBanCount, 0);

  ASSERT_EQ(Run("/ban redfox   2000"), HC_DONE);
  EXPECT_EQ(ClientInfo[1].kick, 1);
  ASSERT_EQ(UserBanCount, 1);
  EXPECT_STREQ(UserBans[0].userName, "redfox");
  // The 2000 days are held to 999 and stored as hours: 999 x 24 = 23976. The extra spaces before
  // the number do no harm.
  EXPECT_EQ(UserBans[0].hours, 999u * 24) << "days held within 0..999";
  EXPECT_TRUE(host_admin_test::FileExistsHere("data/misc/bans.ban")) << "saved after the ban";

  // The last word is the number of days and everything before it is the name, so a user name may
  // contain a space. The user need not be connected, and a ban of 0 days is still found straight
  // afterwards.
  ASSERT_EQ(Run("/ban someone else 0"), HC_DONE);
  EXPECT_TRUE(IsUserBanned("someone else"));
  ASSERT_EQ(Run("/unban REDFOX"), HC_DONE);
  EXPECT_FALSE(IsUserBanned("redfox"));

  // Outside multiplayer the word itself is unknown, even to the host.
  InMultiplayer = 0;
  EXPECT_EQ(Run("/kick bluebird"), HC_REFUSED);
  EXPECT_STREQ(CommandErrorText, "Unknown command");
}

TEST_F(HostCommands, PasswordIsSetClearedAndToldToTheMaster) {
  ASSERT_EQ(Run("/pass secret"), HC_DONE);
  EXPECT_STREQ(CfgGamePass, "secret");
  EXPECT_TRUE(masterFrames.empty());
  MasterFrameSender = [](const uint8_t* frame, int length) { masterFrames.emplace_back(frame, frame + length); };
  // 13 characters is the longest password accepted; the table of refusals has one of 14.
  ASSERT_EQ(Run("/pass 1234567890123"), HC_DONE);
  EXPECT_STREQ(CfgGamePass, "1234567890123");
  ASSERT_EQ(masterFrames.size(), 1u);
  // The first byte counts the eight that follow it. Byte 5 is 9 while a password is set and 8 once
  // it is cleared, so bit 0 tells the master which it is.
  EXPECT_EQ(masterFrames[0], (std::vector<uint8_t>{8, 'H', 'U', 'F', 0, 9, 0, 0, 0}));
  // With no parameter the command clears the password instead of asking for one.
  ASSERT_EQ(Run("/pass"), HC_DONE);
  EXPECT_STREQ(CfgGamePass, "");
  ASSERT_EQ(masterFrames.size(), 2u);
  EXPECT_EQ(masterFrames[1][5], 8);
}

// The mask is eight stars whatever the length, so "secret" and "x" look alike. The word and its
// separator are kept as typed. Only the whole word "pass" at the start counts, which leaves
// "/passage x" and "/msg pass" unchanged.
TEST_F(HostCommands, PasswordLinesAreMaskedWhereShown) {
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"/pass secret", "/pass ********"}, {"/PASS=x", "/PASS=********"}, {"/pass", "/pass"},
      {"/pass ", "/pass "},              {"/passage x", "/passage x"},    {"/msg pass", "/msg pass"},
  };
  for (const Case& c : cases) {
    char out[64];
    MaskCommandLine(c.line, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.line;
  }
}

TEST_F(HostCommands, NamesToggleTheConsoleList) {
  ASSERT_EQ(Run("/names"), HC_DONE);
  EXPECT_EQ(ListByUserName, 1);
  ASSERT_EQ(Run("/names"), HC_DONE);
  EXPECT_EQ(ListByUserName, 0);
}

TEST_F(HostCommands, ReinitAndExitDisconnectEveryGuest) {
  ClientInfo[1].admin = 1;
  // An administrator guest may restart the host, and is disconnected along with the others.
  ASSERT_EQ(Run("/reinit", 1), HC_DONE);
  EXPECT_EQ(PendingHostAction, HOST_ACTION_RESTART);
  EXPECT_EQ(ClientInfo[1].kick + ClientInfo[2].kick, 2);
  EXPECT_EQ(QuitRequested, 0);

  // Clears the kick marks, so the sum checked next can only come from "/exit".
  SetUp();
  ASSERT_EQ(Run("/exit"), HC_DONE);
  EXPECT_EQ(PendingHostAction, HOST_ACTION_QUIT);
  EXPECT_EQ(ClientInfo[1].kick + ClientInfo[2].kick, 2);
  EXPECT_EQ(QuitRequested, 1);

  SetUp();
  InMultiplayer = 0;
  EXPECT_EQ(Run("/reinit"), HC_REFUSED);
  EXPECT_STREQ(CommandErrorText, "Unknown command");
}

// Values are held to the command's limits: qualifying to at most 60, laps to 0..255, wind to at
// most 2. The change is sent as a four-byte packet with the value in its second byte.
TEST_F(HostCommands, SetupValuesOnTheSetupScreen) {
  struct Case {
    const char* line;
    uint8_t type;
    uint8_t value;
  } cases[] = {
      {"/qual 20", PKT_CHANGE_QUAL, 20}, {"/qual 200", PKT_CHANGE_QUAL, 60}, {"/laps 300", PKT_CHANGE_LAPS, 255},
      {"/laps -3", PKT_CHANGE_LAPS, 0},  {"/wind 1", PKT_CHANGE_WIND, 1},    {"/wind 7", PKT_CHANGE_WIND, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(Run(c.line), HC_DONE) << c.line;
    const auto packets = BundlePackets();
    ASSERT_EQ(packets.size(), 1u) << c.line;
    EXPECT_EQ(packets[0], (std::vector<uint8_t>{c.type, c.value, 0, 0})) << c.line;
    SetUp();
    // Must come after SetUp, which opens the lobby again. A refused line must leave the bundle
    // empty.
    lobbyOpen = false;
    EXPECT_EQ(Run(c.line), HC_REFUSED) << c.line;
    EXPECT_STREQ(CommandErrorText, "Command for setup screen only");
    EXPECT_TRUE(BundlePackets().empty());
  }
}

TEST_F(HostCommands, LayoutChangesWaitForTheSetupScreenAndQuietNetwork) {
  struct Case {
    bool lobby;
    int connecting;
    int trackChanging;
    int result;
    const char* error;
  } cases[] = {
      {true, 0, 0, 0, ""},
      {false, 0, 0, 1, "Command for setup screen only"},
      {true, 1, 0, 1, "A player is already connecting"},
      {true, 0, 1, 1, "Host is loading track"},
  };
  for (const Case& c : cases) {
    SetUp();
    lobbyOpen = c.lobby;
    PlayerConnecting = c.connecting;
    TrackChanging = c.trackChanging;
    // 0 means that the change may go ahead; 1 means refused, with the reason in CommandErrorText.
    // "/axclear" below has to give the matching answer.
    EXPECT_EQ(CanChangeLayoutNow(), c.result);
    EXPECT_STREQ(CommandErrorText, c.error);
    EXPECT_EQ(Run("/axclear"), c.result ? HC_REFUSED : HC_DONE);
  }
  // TearDown does not reset these two, so the test does it itself.
  PlayerConnecting = TrackChanging = 0;
}

// Cleaning drops the slashes and stars before the name is used, so a path typed as a name ends up
// as a plain file name.
TEST_F(HostCommands, LayoutNamesAreCleanedAndLimited) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"/autox", "This command needs a parameter"},
      {"/autox ../../cfg", "Could not open layout"},  // cleaned to "....cfg", which is not there
      {"/autox ***", "Parameter is not valid"},       // nothing left
      {"/autox abcdefghijklmnopqrstuvwxyz0123", "Parameter is not valid"},
      {"/autox missing", "Could not open layout"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), HC_REFUSED) << c.line;
    EXPECT_STREQ(CommandErrorText, c.error) << c.line;
  }
}

TEST_F(HostCommands, AutoxLoadsTheTracksLayoutAndSaysAnEmptyOneIsLoaded) {
  std::strcpy(SelectedTrack, "HV1");
  TrackChoice.config = 1;
  TrackChoice.reversed = 0;
  dir.WriteFile("data/layout/.keep", "");
  ASSERT_EQ(SaveLayout("HV1_empty", nullptr), 1);
  // Discards anything queued so far, so that the bundle holds only what "/autox" sends.
  ResetFrameBundles();
  HostFlags = 2;  // guests may select the track, and so load layouts
  // The sender is a guest without admin rights, let in by the host flag alone. The name is given
  // without the track code, which the command puts in front: "empty" becomes "HV1_empty".
  ASSERT_EQ(Run("/autox empty", 1), HC_DONE) << CommandErrorText;
  std::vector<uint8_t> types;
  for (const auto& p : BundlePackets()) types.push_back(p[0]);
  // The order counts as well: the layout first, then the laps, then the notice that the track is
  // loaded.
  EXPECT_EQ(types, (std::vector<uint8_t>{PKT_LAYOUT_EDIT, PKT_CHANGE_LAPS, PKT_TRACK_LOADED}));
  EXPECT_STREQ(Layout.layoutName, "HV1_empty");
}

TEST_F(HostCommands, LayoutListRepliesInShortLines) {
  std::strcpy(SelectedTrack, "HV1");
  TrackChoice.config = 1;
  TrackChoice.reversed = 0;
  EXPECT_EQ(Run("/axlist"), HC_REFUSED);
  EXPECT_STREQ(CommandErrorText, "No layouts found for this track");
  std::vector<std::string> names;
  // Each name has 15 or 16 characters. After ": " a line has room for 61, so three names with
  // their commas fit (49) and a fourth does not (66): the twelve names need several lines.
  for (int i = 0; i < 12; ++i) {
    names.push_back("layout_number_" + std::to_string(i));
    dir.WriteFile("data/layout/HV1_" + names.back() + ".lyt", "x");
  }
  dir.WriteFile("data/layout/GM1_other.lyt", "x");
  ASSERT_EQ(Run("/axlist"), HC_DONE);
  std::string all;
  int lines = 0;
  for (const MessageLine& m : Messages.visible) {
    if (!m.text[0]) continue;
    ++lines;
    EXPECT_EQ(std::string(m.text).substr(0, 2), ": ");
    EXPECT_LT(std::strlen(m.text), 64u);
    // Removes the ": " and puts a separator after each line, so every name ends in ", ". The
    // search below can then tell "layout_number_1" from "layout_number_10".
    all += std::string(m.text + 2) + ", ";
  }
  EXPECT_GT(lines, 1);
  for (const std::string& n : names) EXPECT_NE(all.find(n + ", "), std::string::npos) << n;
  EXPECT_EQ(all.find("other"), std::string::npos);
  EXPECT_EQ(all.find("HV1_"), std::string::npos) << "names without the code prefix";

  // Empties the lines so that the next check sees only the second list.
  std::memset(&Messages, 0, sizeof Messages);
  // A track code given as parameter replaces the selected track and may be in small letters, but
  // it must be complete: "GM" is refused.
  ASSERT_EQ(Run("/axlist gm1"), HC_DONE);
  EXPECT_TRUE(HasMessage(": other"));
  EXPECT_EQ(Run("/axlist GM"), HC_REFUSED);
  EXPECT_STREQ(CommandErrorText, "Unknown track parameter");
}

TEST_F(HostCommands, MasterCommandsOnlyOnTheMaster) {
  // Without the master link the words are unknown.
  EXPECT_EQ(Run("/m somebody"), HC_REFUSED);
  EXPECT_STREQ(CommandErrorText, "Unknown command");

  MasterFrameSender = [](const uint8_t* frame, int length) { masterFrames.emplace_back(frame, frame + length); };
  ClientMasterUserIds[0] = 0x01020304;
  ClientMasterUserIds[1] = 77;
  ASSERT_EQ(Run("/m somebody"), HC_DONE);
  ASSERT_EQ(masterFrames.size(), 1u);
  // One length byte, 72, then the 72 bytes it counts: 4 of tag, 4 of user id and 64 of text.
  ASSERT_EQ(masterFrames[0].size(), 73u);
  EXPECT_EQ(masterFrames[0][0], 72);
  // The id is that of the sender, low byte first, so 0x01020304 travels as 4, 3, 2, 1.
  EXPECT_EQ(std::memcmp(masterFrames[0].data() + 1, "UMP\0\x04\x03\x02\x01somebody", 16), 0);

  // Any guest may send this one. "/find" keeps its own word in the text, while "/m" above sends
  // only its parameter.
  ASSERT_EQ(Run("/find x", 1), HC_DONE);
  EXPECT_STREQ(reinterpret_cast<const char*>(masterFrames[1].data() + 9), "find x");
  EXPECT_EQ(masterFrames[1][5], 77);

  struct Case {
    const char* line;
    const char* error;
  } refusals[] = {
      {"/w", "This command needs a parameter"}, {"/ws ZZ1 A name", "Unknown track parameter"},
      {"/ws HV1", "Unknown car parameter"},     {"/ws HV1 ? name", "Unknown car parameter"},
      {"/ws HV1 a", "Unknown user name"},
  };
  // The master sender is still installed, so these words are known and the refusals come from
  // their parameters.
  for (const Case& c : refusals) {
    EXPECT_EQ(Run(c.line), HC_REFUSED) << c.line;
    EXPECT_STREQ(CommandErrorText, c.error) << c.line;
  }
}

// The shown name is compared without its colour codes and without regard to case: "^1Red^7Fox" is
// found as "redfox". "BLUE" finds the guest whose user name is bluebird, so the user name plays no
// part.
TEST_F(HostCommands, FindGuestByPlayerName) {
  char address[16];
  EXPECT_TRUE(FindGuestByName("redfox", address, sizeof address));
  EXPECT_STREQ(address, "10.0.0.1");
  EXPECT_TRUE(FindGuestByName("BLUE", address, sizeof address));
  EXPECT_STREQ(address, "10.0.0.2");
  EXPECT_FALSE(FindGuestByName("nobody", address, sizeof address));
  // Both guests now reduce to "redfox". With two matches none is chosen, and the call fails.
  std::strcpy(ClientInfo[2].nameAndPlate, "Red^3Fox");
  EXPECT_FALSE(FindGuestByName("redfox", address, sizeof address)) << "two guests of that name";
}

// Accepts 3 to 23 characters; 2, 24 and none at all are refused.
TEST(HostCommandNames, CheckUserNameLengths) {
  struct Case {
    const char* name;
    int result;
  } cases[] = {{"ab", 1}, {"abc", 0}, {"abcdefghijklmnopqrstuvw", 0}, {"abcdefghijklmnopqrstuvwx", 1}, {"", 1}};
  for (const Case& c : cases) {
    // An accepted name writes no text, so the old one has to be cleared for the empty string to
    // prove anything.
    CommandErrorText[0] = 0;
    EXPECT_EQ(CheckUserName(c.name), c.result) << c.name;
    EXPECT_STREQ(CommandErrorText, c.result ? "User name is not valid" : "") << c.name;
  }
}

}  // namespace
