// The master link against the fake master on loopback: the hello of every
// kind, the address rules, the connection failures and their texts, sends,
// polls and closing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "net/master_account.h"
#include "net/master_link.h"
#include "net/net_test_support.h"
#include "net/packet_to_master_report.h"
#include "net/support/fake_master.h"
#include "ui/control_rows.h"
#include "ui/screen.h"

using namespace net_test;

namespace {

// Exercises the link to the master at its lowest level: building the hello, finding the address,
// connecting, framing, polling and closing. PrepareMasterConnect gathers the settings and draws
// the salt on the calling thread, and ConnectToMaster then does the network part with that
// request, either directly or on a worker thread. The outcome lies in the globals MasterConnected,
// MasterError and MasterConnection, so each test or case closes the link before the next begins.
// The fake master takes the connection through an environment variable and compares the hello with
// what the test expects.
class MasterLink : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildCrcTable();  // as start-up builds it
    ResetNetwork();
    ResetMasterConnection();
    ProgramMode = MODE_NORMAL;
    CfgPort80 = 0;
    CfgConnToMaster = 1;
    CfgGamePass[0] = 0;
    CfgGameIP[0] = 0;
    CopyText(CfgGameName, "Test Host");
    CopyText(CfgGamePort, "63392");
    CopyText(CfgServerName, "Far Away");
    CopyText(CfgFindUser, "someone");
    CfgSearchFlags = 64;
    RoomMode = 0;
    CopyText(MasterAccountUser, "driver");
    MasterAccountPassword[0] = 0;
    RandomSeed = 1234;
  }
  void TearDown() override {
    CloseMasterLink();
    ResetMasterConnection();
    unsetenv("DROVENTA_MASTER");
    MasterAccountPassword[0] = 0;
    ProgramMode = MODE_NORMAL;
    HelpScreenMaker = nullptr;
  }
  // Deduces the size of the field, cuts a text that is too long and always ends it with a zero,
  // which strncpy alone would not do for a text that fills the field.
  template <size_t N>
  static void CopyText(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = 0;
  }
  static void PointAt(const FakeMaster& master) {
    setenv("DROVENTA_MASTER", ("127.0.0.1:" + std::to_string(master.Port())).c_str(), 1);
  }
  // The bytes of a text without its terminator, as the hello's text is compared.
  static Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }
};

// One hello: the fields from kind to roomMode are set before connecting, and the remaining ones
// are what the master must find in it.
struct HelloCase {
  const char* name;
  uint8_t kind;
  const char* password;
  int mode;        // ProgramMode
  int gamePass;    // "Game Pass" set
  int connToMaster;
  int roomMode;
  uint8_t flags;   // expected
  Bytes text;      // expected bytes 8..
  uint8_t clientKind;
  uint16_t gamePort;
};

// Runs each kind of hello through a real connection. The fake master compares the fields, and the
// test itself checks the salt and the digest, which depend on the random seed.
TEST_F(MasterLink, HelloOfEveryKindHoldsItsFieldsAndTheSaltedDigest) {
  // The list adds 2 to the search flags of 64. An announcement starts at 8, gets 1 more with a
  // game password and 0x80 when CfgConnToMaster is 2. Only announcements carry the game port, and
  // every mode but the normal one changes the client kind from 9 to 11.
  const HelloCase cases[] = {
      {"list", HK_GAME_LIST, "", MODE_NORMAL, 0, 1, 0, 64 | 2, {0, 3, 72, 0}, 9, 0},
      {"find host", HK_FIND_HOST, "secret", MODE_NORMAL, 0, 1, 0, 0, Text("Far Away"), 9, 0},
      {"announce", HK_ANNOUNCE, "pw", MODE_NORMAL, 0, 1, 0, 8, Text("Test Host"), 9, 63392},
      {"announce, password", HK_ANNOUNCE, "pw", MODE_NORMAL, 1, 1, 0, 8 | 1, Text("Test Host"), 9, 63392},
      {"announce, hidden, dedicated", HK_ANNOUNCE, "", MODE_NOGFX, 1, 2, 0, 0x80 | 8 | 1, Text("Test Host"), 11, 63392},
      {"announce, invisible", HK_ANNOUNCE, "x", MODE_INVISIBLE, 0, 1, 0, 8, Text("Test Host"), 11, 63392},
      {"find user", HK_FIND_USER, "longer password!", MODE_NORMAL, 0, 1, 0, 0, Text("someone"), 9, 0},
      {"room", HK_ROOM, "p", MODE_DEDICATED, 0, 1, 3, 0, {}, 11, 0},
  };
  for (const HelloCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMaster master;
    ASSERT_TRUE(master.Listening());
    PointAt(master);
    ProgramMode = c.mode;
    CopyText(MasterAccountPassword, c.password);
    CopyText(CfgGamePass, c.gamePass ? "gamepw" : "");
    CfgConnToMaster = c.connToMaster;
    RoomMode = c.roomMode;
    ExpectedHello e;
    e.kind = c.kind;
    e.flags = c.flags;
    e.text = c.text;
    e.userName = "driver";
    e.clientKind = c.clientKind;
    e.roomMode = static_cast<uint8_t>(c.roomMode);
    e.password = c.password;
    e.gamePort = c.gamePort;
    // Set before the connection is made, because the hello is compared when it arrives.
    master.Expect(e);
    const int32_t seedBefore = RandomSeed;
    // Only an announcement asks to be bound to the configured game address, hence the second
    // argument. From the seed 1234 this call moves to 1234 * 5 + 1 = 6171.
    const MasterConnectRequest request = PrepareMasterConnect(c.kind, c.kind == HK_ANNOUNCE);
    // The salt is the seed's next value, drawn here on the calling thread.
    EXPECT_EQ(RandomSeed, (seedBefore * 5 + 1) & 0xFFFF);
    ASSERT_EQ(ConnectToMaster(request), 1);
    EXPECT_EQ(MasterConnected.load(), 1);
    EXPECT_EQ(MasterError.load(), ME_NONE);
    ASSERT_TRUE(master.WaitForHellos(1));
    // Compared as a list and not by its size, so a failure prints which fields were wrong.
    EXPECT_EQ(master.Faults(), std::vector<std::string>{});
    const ReceivedHello h = master.Hellos()[0];
    // Without a password the salt is still drawn, as the seed check above shows, but the hello
    // carries 0 for both salt and digest.
    if (c.password[0]) {
      EXPECT_EQ(h.salt, RandomSeed);
      EXPECT_EQ(h.digest, ReferenceDigest(h.salt, c.password));
    } else {
      EXPECT_EQ(h.salt, 0);
      EXPECT_EQ(h.digest, 0u);
    }
    // The password itself never leaves the program (a short one may turn up
    // among the digest's bytes by chance).
    if (std::strlen(c.password) >= 4) {
      const std::string bytes(h.bytes.begin(), h.bytes.end());
      EXPECT_EQ(bytes.find(c.password), std::string::npos);
    }
    CloseMasterLink();
  }
}

// The expected digests come from a second implementation in the test support, so that one is first
// tied to a value known by hand before it judges the real one.
TEST_F(MasterLink, ReferenceDigestAgreesWithKnownValues) {
  // Worked by hand: an empty register takes the first character as it is.
  EXPECT_EQ(ReferenceDigest(0, "A"), 0x41u);
  EXPECT_EQ(MasterPasswordDigest(0, "A"), 0x41u);
  // An empty password gives 0 whatever the salt is.
  EXPECT_EQ(MasterPasswordDigest(7, ""), 0u);
  // The bytes of 0xE9 are negative where char is signed. A digest that used them without
  // converting to unsigned would differ from the reference.
  for (const char* pw : {"a", "secret", "longer password!", "\xE9t\xE9"})
    for (uint16_t salt : {uint16_t{0}, uint16_t{1}, uint16_t{0xBEEF}, uint16_t{0xFFFF}})
      EXPECT_EQ(MasterPasswordDigest(salt, pw), ReferenceDigest(salt, pw)) << pw << " " << salt;
}

// The variable holds an address with an optional port. If the port is missing, CfgPort80 chooses
// between 80 and 29339, and a port in the variable wins over that setting.
TEST_F(MasterLink, AddressFromTheEnvironmentOrTheBuiltInDefault) {
  struct Case {
    const char* env;  // null: unset
    int port80;
    int valid;
    const char* address;
    uint16_t port;
  };
  // An empty variable counts as unset. Names instead of numbers, port 0, ports above 65535,
  // letters behind the port, an empty port and an empty or overlong host are all refused and do
  // not fall back to the default.
  const Case cases[] = {
      {nullptr, 0, 1, "127.0.0.1", 29339},
      {nullptr, 1, 1, "127.0.0.1", 80},
      {"127.0.0.1:5000", 0, 1, "127.0.0.1", 5000},
      {"127.0.0.1:5000", 1, 1, "127.0.0.1", 5000},
      {"127.0.0.2", 0, 1, "127.0.0.2", 29339},
      {"127.0.0.2", 1, 1, "127.0.0.2", 80},
      {"", 0, 1, "127.0.0.1", 29339},
      {"master.example:5000", 0, 0, "", 0},
      {"127.0.0.1:0", 0, 0, "", 0},
      {"127.0.0.1:65536", 0, 0, "", 0},
      {"127.0.0.1:12a", 0, 0, "", 0},
      {"127.0.0.1:", 0, 0, "", 0},
      {":5000", 0, 0, "", 0},
      {"1234567890123456:1", 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    if (c.env)
      setenv("DROVENTA_MASTER", c.env, 1);
    else
      unsetenv("DROVENTA_MASTER");
    CfgPort80 = c.port80;
    const MasterAddress m = GetMasterAddress();
    EXPECT_EQ(m.valid, c.valid);
    // An invalid address has nothing further to compare.
    if (!c.valid) continue;
    // Room for the longest dotted address, 15 characters, and its terminator.
    char text[16];
    NetAddressText(m.address, text);
    EXPECT_STREQ(text, c.address);
    EXPECT_EQ(m.address.port, c.port);
  }
}

// Whatever step fails, the caller must find the code in MasterError, MasterConnected at 0 and no
// socket left in the record.
TEST_F(MasterLink, ConnectionFailuresLeaveTheirCodeAndAClosedRecord) {
  struct Case {
    const char* name;
    const char* env;       // "fake": the fake master's port; "free": a port nobody listens on
    const char* gameIp;
    int bindLocal;
    int32_t error;
  };
  // An address that cannot be read gives the same error as a port without a listener. The third
  // and fourth rows share a bad Game IP and differ only in the flag, which shows that the setting
  // is not even looked at without it.
  const Case cases[] = {
      {"nobody listens", "free", "", 0, ME_CONNECT},
      {"not a dotted address", "nowhere:1", "", 0, ME_CONNECT},
      {"Game IP is no address", "fake", "999.1.1.1", 1, ME_BIND},
      {"Game IP not bound without the flag", "fake", "999.1.1.1", 0, ME_NONE},
      {"Game IP of this machine", "fake", "127.0.0.1", 1, ME_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMaster master;
    // The ports are known only at run time, so the two words in the table are replaced here. Other
    // entries go into the variable as they stand.
    const std::string env = std::strcmp(c.env, "fake") == 0   ? "127.0.0.1:" + std::to_string(master.Port())
                            : std::strcmp(c.env, "free") == 0 ? "127.0.0.1:" + std::to_string(FreePort())
                                                              : std::string(c.env);
    setenv("DROVENTA_MASTER", env.c_str(), 1);
    CopyText(CfgGameIP, c.gameIp);
    const int ok = ConnectToMaster(PrepareMasterConnect(HK_GAME_LIST, c.bindLocal));
    EXPECT_EQ(ok, c.error == ME_NONE ? 1 : 0);
    EXPECT_EQ(MasterError.load(), c.error);
    EXPECT_EQ(MasterConnected.load(), ok);
    EXPECT_EQ(MasterConnection.socket == NO_SOCKET, !ok);
    CloseMasterLink();
  }
}

// The same error goes to the message lines when no screen is given and to a help page when one is.
// ME_NONE has no text and must show nothing.
TEST_F(MasterLink, EveryErrorHasItsTextAndIsShownWhereItBelongs) {
  const struct {
    int32_t code;
    const char* text;
  } rows[] = {
      {ME_SOCKET, "ConnectToMaster : Error opening socket"},
      {ME_CONNECT, "Could not connect to master server"},
      {ME_SELECT, "ConnectToMaster : WSAEventSelect failed"},
      {ME_HELLO, "ConnectToMaster : failed to send data"},
      {ME_BIND, "ConnectToMaster : bind failed"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    ASSERT_NE(MasterErrorText(r.code), nullptr);
    EXPECT_STREQ(MasterErrorText(r.code), r.text);
    // Empties the lines, so the text found below cannot stem from an earlier code.
    ClearMessages();
    MasterError.store(r.code);
    ReportMasterConnectError(nullptr);
    EXPECT_TRUE(Shown(r.text));
  }
  EXPECT_EQ(MasterErrorText(ME_NONE), nullptr);
  ClearMessages();
  MasterError.store(ME_NONE);
  ReportMasterConnectError(nullptr);
  EXPECT_EQ(Messages.visible[0].text[0], 0);

  // A screen that owns the attempt gets the help page of the master server.
  static std::string section, title;
  // Stands in for the maker of help pages and only notes its arguments. A lambda that becomes a
  // plain function pointer cannot capture, so the two strings it writes to are static.
  HelpScreenMaker = [](Screen*, const char* t, const char* s, int) -> Screen* {
    title = t;
    section = s;
    return nullptr;
  };
  Screen owner{};
  MasterError.store(ME_CONNECT);
  ReportMasterConnectError(&owner);
  EXPECT_EQ(section, "master_help");
  EXPECT_EQ(title, "Could not connect to master server");
}

// A frame is one length byte and then the packet. The receiving side has to rebuild the packets
// from a stream that may deliver several at once or only part of one.
TEST_F(MasterLink, PacketsGoAsOneFrameEachAndThePollCutsTheAnswersIntoFrames) {
  FakeMaster master;
  PointAt(master);
  ASSERT_EQ(ConnectToMaster(PrepareMasterConnect(HK_GAME_LIST, 0)), 1);
  ASSERT_TRUE(master.WaitForHellos(1));
  const uint8_t a[3] = {1, 2, 3};
  uint8_t big[255];
  for (int i = 0; i < 255; ++i) big[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(SendMasterPacket(a, 3), 1);
  EXPECT_EQ(SendMasterPacket(big, 255), 1);
  // The length must fit into its byte and must not be 0, so 1 to 255 are the sizes that can be
  // sent. The refused calls put nothing on the wire.
  EXPECT_EQ(SendMasterPacket(big, 0), 0);
  EXPECT_EQ(SendMasterPacket(big, 256), 0);
  ASSERT_TRUE(master.WaitForPackets(2));
  EXPECT_EQ(master.Packets()[0], Bytes(a, a + 3));
  EXPECT_EQ(master.Packets()[1], Bytes(big, big + 255));

  static std::vector<Bytes> got;
  // The list is static for the handler's sake and would keep its contents if the test ran more
  // than once in a process.
  got.clear();
  const FrameHandler keep = [](int, int length, const uint8_t* p) { got.emplace_back(p, p + length); };
  // Two frames and the first byte of a third in one piece, its rest later.
  master.SendRaw({2, 'a', 'b', 1, 'c', 3, 'x'});
  // The poll returns 1 as long as the link is usable, even if it brought no whole frame. After
  // this wait the length 3 and the 'x' must still be held back in the receive buffer.
  ASSERT_TRUE(WaitUntil([&] { return PollMasterLink(keep) && got.size() >= 2; }));
  EXPECT_EQ(got, (std::vector<Bytes>{{'a', 'b'}, {'c'}}));
  // Completes the third frame. It comes out as "xyz" only if the earlier piece was kept between
  // the polls.
  master.SendRaw({'y', 'z'});
  ASSERT_TRUE(WaitUntil([&] { return PollMasterLink(keep) && got.size() >= 3; }));
  EXPECT_EQ(got[2], (Bytes{'x', 'y', 'z'}));
  EXPECT_EQ(PollMasterLink(keep), 1);  // nothing waiting: still usable
}

// The poll returns 0 when there is no link to read from and tidies up itself when it loses one, so
// the caller need not close anything.
TEST_F(MasterLink, ACloseABrokenStreamOrNoSocketEndsThePoll) {
  const FrameHandler ignore = [](int, int, const uint8_t*) {};
  EXPECT_EQ(PollMasterLink(ignore), 0);  // no socket
  // The second round sends a frame of length 0, which no sender produces. The stream cannot be
  // trusted from there on, so it is treated like a closed connection.
  for (int brokenStream = 0; brokenStream < 2; ++brokenStream) {
    SCOPED_TRACE(brokenStream ? "length 0" : "closed by the master");
    FakeMaster master;
    PointAt(master);
    ASSERT_EQ(ConnectToMaster(PrepareMasterConnect(HK_FIND_HOST, 0)), 1);
    ASSERT_TRUE(master.WaitForHellos(1));
    if (brokenStream)
      master.SendRaw({0, 1, 2});
    else
      master.Close();
    // Repeated, because the close or the bad byte reaches this side with some delay, and until
    // then the poll rightly returns 1.
    ASSERT_TRUE(WaitUntil([&] { return PollMasterLink(ignore) == 0; }));
    EXPECT_EQ(MasterConnected.load(), 0);
    EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
    // The buffer goes together with the socket. A kept one could pass leftover bytes to the next
    // connection.
    EXPECT_EQ(MasterConnection.receiveBuffer, nullptr);
  }
}

// The return value tells whether the link is still usable, not whether the packet went out: a
// dropped packet also returns 1, and only a fatal error returns 0 and closes the link.
TEST_F(MasterLink, AFatalSendClosesTheLinkAndANonFatalOneDropsThePacket) {
  {
    FakeMaster master;
    PointAt(master);
    ASSERT_EQ(ConnectToMaster(PrepareMasterConnect(HK_ROOM, 0)), 1);
    ASSERT_TRUE(master.WaitForHellos(1));
    master.Close();
    const uint8_t p[4] = {11, 0, 0, 0};
    // The first sends after the peer went may still be taken by the system.
    ASSERT_TRUE(WaitUntil([&] { return SendMasterPacket(p, 4) == 0; }));
    EXPECT_EQ(MasterConnected.load(), 0);
    EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
    // With the link closed a further send must fail quietly and not touch the missing socket.
    EXPECT_EQ(SendMasterPacket(p, 4), 0);
  }
  {
    // A master that reads nothing: the sends that the system does not take
    // are dropped, the link stays open and the stream stays whole.
    Listener silent;
    setenv("DROVENTA_MASTER", ("127.0.0.1:" + std::to_string(silent.port)).c_str(), 1);
    ASSERT_EQ(ConnectToMaster(PrepareMasterConnect(HK_ROOM, 0)), 1);
    // A small send buffer fills up sooner, so the loop below needs fewer packets.
    NetSetSendBuffer(MasterConnection.socket, 4096);
    uint8_t p[200];
    std::memset(p, 7, sizeof p);
    int dropped = 0;
    // Each packet takes 201 bytes with its length byte, so the limit of 20000 means about 4
    // million bytes. It keeps the test from running on forever if the system takes them all.
    for (int i = 0; i < 20000 && !dropped; ++i) {
      ASSERT_EQ(SendMasterPacket(p, sizeof p), 1);
      // Since the call itself reports success, the drop can be seen only in lastSendError.
      if (MasterConnection.lastSendError == NET_EWOULDBLOCK) dropped = 1;
    }
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(MasterConnected.load(), 1);
    EXPECT_NE(MasterConnection.socket, NO_SOCKET);
  }
}

// Follows the frame sender along with the link: it is there while the link is open and the
// argument is 0, and it must be gone after closing, or packets would be sent into a closed socket.
TEST_F(MasterLink, CloseAndResetLeaveAnEmptyRecord) {
  FakeMaster master;
  PointAt(master);
  RoomMode = 1;
  ASSERT_EQ(ConnectToMaster(PrepareMasterConnect(HK_ROOM, 0)), 1);
  SyncMasterFrameSender(0);
  EXPECT_NE(MasterFrameSender, nullptr);
  SyncMasterFrameSender(1);
  EXPECT_EQ(MasterFrameSender, nullptr);
  // Installed once more, so that the close has a sender to remove.
  SyncMasterFrameSender(0);
  CloseMasterLink();
  // A closed link gets no sender back.
  SyncMasterFrameSender(0);
  EXPECT_EQ(MasterConnected.load(), 0);
  // The room belongs to the connection, so closing ends it as well.
  EXPECT_EQ(RoomMode, 0);
  EXPECT_EQ(MasterFrameSender, nullptr);
  EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
  EXPECT_TRUE(master.WaitForClose());

  // A leftover error, to show that a reset also clears the code.
  MasterError.store(ME_BIND);
  ResetMasterConnection();
  EXPECT_EQ(MasterError.load(), ME_NONE);
  EXPECT_EQ(MasterConnected.load(), 0);
  EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
  EXPECT_EQ(MasterConnection.receiveBuffer, nullptr);
}

// StartMasterConnect returns at once, and MasterConnecting falls to 0 when the thread is done. The
// results may be read only after that. The test goes through one success, a second hello on the
// open link and one failure.
TEST_F(MasterLink, AScreenConnectsOnAWorkerThread) {
  FakeMaster master;
  PointAt(master);
  ExpectedHello e;
  e.kind = HK_FIND_USER;
  e.text = Text("someone");
  e.userName = "driver";
  master.Expect(e);
  ASSERT_EQ(StartMasterConnect(HK_FIND_USER), 1);
  ASSERT_TRUE(WaitUntil([] { return MasterConnecting.load() == 0; }));
  EXPECT_EQ(MasterConnected.load(), 1);
  ASSERT_TRUE(master.WaitForHellos(1));
  EXPECT_EQ(master.Faults(), std::vector<std::string>{});
  // The list connection pages with a new hello.
  ASSERT_EQ(SendMasterHello(HK_GAME_LIST), 1);
  // The first hello was counted as a hello, while this one arrives on a running link and so
  // appears among the packets, 76 bytes long with its kind in byte 6.
  ASSERT_TRUE(master.WaitForPackets(1));
  EXPECT_EQ(master.Packets()[0].size(), 76u);
  EXPECT_EQ(master.Packets()[0][6], HK_GAME_LIST);

  unsetenv("DROVENTA_MASTER");
  setenv("DROVENTA_MASTER", ("127.0.0.1:" + std::to_string(FreePort())).c_str(), 1);
  // The earlier link is still open when this attempt starts. MasterConnected at 0 afterwards shows
  // that a failed attempt does not leave the old connection in place.
  ASSERT_EQ(StartMasterConnect(HK_FIND_HOST), 1);
  ASSERT_TRUE(WaitUntil([] { return MasterConnecting.load() == 0; }));
  EXPECT_EQ(MasterError.load(), ME_CONNECT);
  EXPECT_EQ(MasterConnected.load(), 0);
}

}  // namespace
