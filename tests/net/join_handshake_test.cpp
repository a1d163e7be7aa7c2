// The join handshake over real loopback sockets: the host runs in the test
// process (NetInit with its server sockets on a free port, a host session),
// scripted joiners connect to its game port and speak the handshake.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "net/auth_joiners.h"
#include "net/bans.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/game_data_check.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_poll.h"
#include "net/net_test_support.h"
#include "net/packet_to_master_report.h"
#include "net/support/scripted_guest.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "vehicle/car_models.h"

namespace net_test {
namespace {

using Handshake = ScriptedGuest::Handshake;

// Frame handler handed to NetPoll. It drops what it gets, because these tests judge the host by
// its tables and by the bytes the joiners receive.
void IgnoreFrames(int, int, const uint8_t*) {}

// Collects characters from offset at up to the first zero or the end of the frame, so a field
// without a terminator runs on into the bytes behind it. An offset past the end gives an empty
// string.
std::string Text(const std::vector<uint8_t>& frame, size_t at = 0) {
  std::string s;
  for (size_t i = at; i < frame.size() && frame[i]; ++i) s += static_cast<char>(frame[i]);
  return s;
}
// Reads four bytes, lowest first; the caller must have checked that they are there. The top byte
// is widened to unsigned before the shift, since a value of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Sets just the size, kind and password; the other fields keep the defaults of the Handshake type.
// Tests start from this form and change the one field they are about.
Handshake Form(int size, int kind, const std::string& password = "") {
  Handshake h;
  h.size = size;
  h.kind = static_cast<uint8_t>(kind);
  h.password = password;
  return h;
}

// The last frame the host gave to the master link. Recording replaces the contents, so an older
// frame is gone, and a test clears it first to tell a new frame from an old one.
std::vector<uint8_t> MasterFrames;
void RecordMasterFrame(const uint8_t* frame, int length) { MasterFrames.assign(frame, frame + length); }

// One scripted joiner: its socket and the guest that speaks on it.
struct Joiner {
  // Declared before guest because members are built in declaration order and the guest is
  // constructed from this socket.
  NetSocket socket;
  std::unique_ptr<ScriptedGuest> guest;
  explicit Joiner(uint16_t port) : socket(ScriptedGuest::ConnectTo(port)), guest(new ScriptedGuest(socket, 1, 1, 50)) {}
  ~Joiner() {
    // The guest is destroyed before its socket is closed, so it does not outlive the socket it was
    // given.
    guest.reset();
    NetCloseSocket(socket);
  }
  ScriptedGuest* operator->() { return guest.get(); }
};

// Gives each test a freshly started host on its own port, with open admission and no passwords.
// Host and joiners take turns inside one test thread, so a test that waits for a joiner's reply
// has to keep polling the host in the meantime.
class JoinHandshake : public ::testing::Test {
 protected:
  // The order matters: the old settings are saved before the first one is overwritten, and the
  // port and the other settings are in place before NetInit starts the host. A fatal failure here
  // skips the test body, but googletest still runs TearDown, which then restores what was saved.
  void SetUp() override {
    BindLanguageSlots();
    BuildCrcTable();
    ResetNetwork();
    ClearAuthJoiners();
    UserBanCount = 0;
    saved = Settings::Take();
    port = FreePort();
    ASSERT_NE(port, 0);
    std::strcpy(CfgGameIP, "127.0.0.1");
    std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", port);
    CfgGamePass[0] = 0;
    CfgGameAdmin[0] = 0;
    CfgServerPass[0] = 0;
    // Off the master server by default, so joins need no announced ticket; the tests about tickets
    // and verdicts set this to 1 themselves.
    CfgConnToMaster = 0;
    CfgMaxConns = 5;
    // The two bytes differ, which lets the ping reply show their order: 0x07 first, then 0x01.
    CfgMPRules = 0x0107;
    // 131 is 128 + 2 + 1, so the bit of value 4 is clear here and can be seen to appear when
    // qualifying minutes are set.
    CfgMPFlags = 131;
    std::strcpy(CfgGameName, "Evening Laps");
    std::strcpy(SelectedTrack, "Bayside");
    // Three different numbers, so the track reply, which carries them in bytes 1 to 3, would
    // reveal a swap.
    TrackChoice = {2, 1, 3};
    QualifyMinutes = 0;
    ProgramMode = MODE_NORMAL;
    MasterFrameSender = nullptr;
    MasterFrames.clear();
    std::memset(&JoinAccount, 0, sizeof JoinAccount);
    ASSERT_EQ(NetInit(1, nullptr), 1);
    std::memset(PlayerChoice.playerName, 0, sizeof PlayerChoice.playerName);
    std::strcpy(PlayerChoice.playerName, "Host");
    NewHostSession(0, 0);
    PlayerConnecting = 0;
    TrackChanging = 0;
    WorldLoadingFlag = 0;
  }
  void TearDown() override {
    // The joiners' sockets are closed first, while the host's tables still exist; the network is
    // reset after that.
    joiners.clear();
    ResetNetwork();
    ClearAuthJoiners();
    MasterFrameSender = nullptr;
    PlayerConnecting = 0;
    TrackChanging = 0;
    ProgramMode = MODE_NORMAL;
    std::memset(&JoinAccount, 0, sizeof JoinAccount);
    delete CurrentRace;  // the host session's race
    CurrentRace = nullptr;
    saved.Restore();
  }

  // The settings a test changes, put back afterwards.
  struct Settings {
    // Whole arrays are copied, not strings, so the bytes behind a terminator come back as well and
    // a field without a terminator does no harm. The sizes here must not exceed those of the
    // configuration arrays, since memcpy reads and writes the full width.
    char gameIp[16], gamePort[8], gamePass[14], gameAdmin[14], serverPass[14], gameName[32];
    int32_t connToMaster, maxConns, rules, flags;
    static Settings Take() {
      Settings s{};
      std::memcpy(s.gameIp, CfgGameIP, sizeof s.gameIp);
      std::memcpy(s.gamePort, CfgGamePort, sizeof s.gamePort);
      std::memcpy(s.gamePass, CfgGamePass, sizeof s.gamePass);
      std::memcpy(s.gameAdmin, CfgGameAdmin, sizeof s.gameAdmin);
      std::memcpy(s.serverPass, CfgServerPass, sizeof s.serverPass);
      std::memcpy(s.gameName, CfgGameName, sizeof s.gameName);
      s.connToMaster = CfgConnToMaster;
      s.maxConns = CfgMaxConns;
      s.rules = CfgMPRules;
      s.flags = CfgMPFlags;
      return s;
    }
    void Restore() const {
      std::memcpy(CfgGameIP, gameIp, sizeof gameIp);
      std::memcpy(CfgGamePort, gamePort, sizeof gamePort);
      std::memcpy(CfgGamePass, gamePass, sizeof gamePass);
      std::memcpy(CfgGameAdmin, gameAdmin, sizeof gameAdmin);
      std::memcpy(CfgServerPass, serverPass, sizeof serverPass);
      std::memcpy(CfgGameName, gameName, sizeof gameName);
      CfgConnToMaster = connToMaster;
      CfgMaxConns = maxConns;
      CfgMPRules = rules;
      CfgMPFlags = flags;
    }
  };

  // Polls the host until the condition holds (three seconds at most).
  template <typename Condition>
  bool Poll(Condition condition, int ms = 3000) {
    // The host runs before the condition is looked at, so the condition sees the effect of that
    // same round. The result is false when the time ran out, and callers that ignore it check the
    // outcome afterwards.
    return WaitUntil(
        [&] {
          NetPoll(nullptr, IgnoreFrames);
          return condition();
        },
        ms);
  }
  // For showing that nothing happens: it has no condition and runs its full number of rounds, with
  // a sleep of at least about a millisecond in each.
  void PollFor(int ms) {
    for (int i = 0; i < ms; ++i) {
      NetPoll(nullptr, IgnoreFrames);
      Sleep(1);
    }
  }

  // A new joiner, accepted into the host's joiners table.
  Joiner& Connect() {
    // The client side of a TCP connect can finish before the host has accepted, so the entry in
    // the table is awaited by comparing with the count from before. Tests that then read
    // Joiners[0] rely on the table having been empty.
    const int before = JoinerCount;
    joiners.push_back(std::make_unique<Joiner>(port));
    EXPECT_TRUE(Poll([&] { return JoinerCount == before + 1; }));
    // The reference stays good when more joiners are added, because the vector holds pointers and
    // the joiners themselves do not move. It ends when joiners is cleared.
    return *joiners.back();
  }

  // Sends the handshake and polls until the joiner has count plain frames
  // in all or the host closed it.
  void Exchange(Joiner& j, const Handshake& h, size_t count = 1) {
    // The count covers everything the joiner has received so far. For the second reply on one
    // connection a caller passes 2; with 1 the frame already held would end the wait at once.
    j->SendHandshake(h);
    Poll([&] {
      j->ReceivePlain(count, 0);
      return j->plainFrames.size() >= count || j->closedByHost;
    });
  }

  // Polls a little longer and reports whether the host closed the joiner.
  bool ClosedSilently(Joiner& j) {
    // Earlier replies count too, so this fits a joiner that has received nothing yet. If the host
    // does not close it, the full wait passes before the answer is false.
    Poll([&] {
      j->ReceivePlain(1, 0);
      return j->closedByHost;
    });
    return j->closedByHost && j->plainFrames.empty();
  }

  // Polls the host; when a close is expected until the joiner sees it,
  // else for a short while. Whether the host closed the joiner.
  bool ClosedAfterPolling(Joiner& j, bool expected) {
    // A close that should not come cannot be waited for without spending the whole time limit, so
    // twenty rounds of polling have to do.
    if (!expected) {
      PollFor(20);
      j->ReceivePlain(2, 0);
      return j->closedByHost;
    }
    return Poll([&] {
      j->ReceivePlain(2, 0);
      return j->closedByHost;
    });
  }

  // A joiner that was sent OK (kind 0 in the 32-byte form).
  Joiner& JoinerWithOk() {
    // Leaves the host with JoinerState at JS_OK_SENT and this joiner at handshake step 1, the
    // starting point for the UDP hello. The OK itself is a frame of two zero bytes.
    Joiner& j = Connect();
    Exchange(j, Form(32, HK_JOIN));
    EXPECT_EQ(j->plainFrames.size(), 1u);
    EXPECT_EQ(j->plainFrames.back(), (std::vector<uint8_t>{0, 0}));
    return j;
  }

  // The joiner's UDP hello, from its own address or another; polls until
  // the host sent the game-data check or for a while.
  void Hello(Joiner& j, const char* from = "127.0.0.1") {
    // Waits for one frame more than before. The limit is 300 ms rather than the usual three
    // seconds because several tests send a hello that must stay unanswered and would otherwise sit
    // out the long wait.
    const size_t before = j->plainFrames.size();
    j->SendUdpHello(port, from);
    Poll([&] {
      j->ReceivePlain(before + 1, 0);
      return j->plainFrames.size() > before;
    }, 300);
  }

  // Every joiner gone from both ends; no join in progress.
  void DropJoiners() {
    joiners.clear();
    Poll([] { return JoinerCount == 0; });
    // Some tests set this state by hand, and an accepted joiner has already left the table, so the
    // closing of sockets alone cannot be relied on to clear it.
    JoinerState = JS_NONE;
  }

  // Walks the bundle entry by entry. Byte 0 holds the offset where the contents end; an entry is a
  // length byte followed by that many bytes, the first of which is the type. An entry of length 5
  // at offset 10 is followed by the next at 16. A length of 0 has no type byte and is stepped over
  // by one, so the walk still moves on.
  bool OutBundleHolds(uint8_t type) const {
    for (int at = OUT_BUNDLE_EMPTY; at < OutBundle[0];) {
      const int length = OutBundle[at];
      if (length > 0 && OutBundle[at + 1] == type) return true;
      at += 1 + length;
    }
    return false;
  }

  uint16_t port = 0;
  Settings saved{};
  std::vector<std::unique_ptr<Joiner>> joiners;
};

// ---- Guest side.

TEST(JoinHandshakeGuest, TheHandshakeFormFollowsTheKind) {
  // The tests of the guest side do without the fixture, so they build the CRC table themselves;
  // the proof checked below is computed with it.
  BuildCrcTable();
  std::strcpy(CfgServerPass, "Night");
  JoinAccount.ticketId = 0x01020304;
  JoinAccount.ticketWords[0] = 0xBEEF;
  JoinAccount.ticketWords[1] = 0x1234;
  std::strcpy(JoinAccount.userName, "driver_one");
  std::strcpy(JoinAccount.password, "pw");
  const struct {
    int kind;
    int size;
  } cases[] = {{HK_JOIN, 32}, {HK_NAME, 24}, {HK_PING, 24}, {HK_JOIN_LISTED, 32}, {HK_ALIVE, 24}, {HK_JOIN_BY_NAME, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Set again for each kind, so that a kind that draws no salt can be seen to leave 700
    // untouched.
    RandomSeed = 700;
    uint8_t out[64];
    ASSERT_EQ(BuildHandshake(c.kind, out), c.size);
    const std::vector<uint8_t> b(out, out + c.size);
    // The last two bytes are 0x2717 with the low byte first, which is 10007, the number
    // GetGameCode returns. The byte before them is the kind, and the 28 before that is the
    // protocol number: the host refuses 27.
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8), (std::vector<uint8_t>{0, 3, 'H', 0, 28, static_cast<uint8_t>(c.kind), 0x17, 0x27}));
    // The host refuses a packet whose byte 22 lacks bit 0 and closes one whose byte 23 is not
    // zero, so these two values are needed for any answer.
    EXPECT_EQ(b[22], 1);
    EXPECT_EQ(b[23], 0);
    if (c.size == 24) {
      EXPECT_EQ(std::vector<uint8_t>(b.begin() + 8, b.begin() + 22), std::vector<uint8_t>(14, 0)) << "no password in the short form";
      EXPECT_EQ(RandomSeed, 700);
    }
    if (c.size == 32) {
      EXPECT_EQ(Text(b, 8), "Night");
      // The ticket fills bytes 24 to 31: the id in four bytes, then the two words, lowest byte
      // first. The 64-byte form uses the same place for the user name.
      EXPECT_EQ(Le32(b, 24), 0x01020304u);
      EXPECT_EQ(Le16(b, 28), 0xBEEF);
      EXPECT_EQ(Le16(b, 30), 0x1234);
      EXPECT_EQ(RandomSeed, 700);
    }
    if (c.size == 64) {
      EXPECT_EQ(Text(b, 8), "Night");
      EXPECT_EQ(Text(b, 24), "driver_one");
      EXPECT_EQ(b[47], 0);
      EXPECT_EQ(std::vector<uint8_t>(b.begin() + 48, b.begin() + 58), std::vector<uint8_t>(10, 0));
      // One step is seed * 5 + 1, cut to 16 bits: 700 gives 3501. That new value is the salt sent
      // at byte 58.
      EXPECT_EQ(RandomSeed, (700 * 5 + 1) & 0xFFFF) << "one step";
      EXPECT_EQ(Le16(b, 58), RandomSeed);
      // The proof starts from the salt and takes in the password characters one at a time, without
      // the terminator. The host gets the salt beside it and passes both on to the master.
      uint32_t proof = static_cast<uint32_t>(RandomSeed);
      proof = AddCrcByte(proof, 'p');
      proof = AddCrcByte(proof, 'w');
      EXPECT_EQ(Le32(b, 60), proof);
    }
  }
  // These globals outlive the test and no TearDown puts them back here, so the test clears them
  // itself.
  std::memset(&JoinAccount, 0, sizeof JoinAccount);
  CfgServerPass[0] = 0;
}

// The password field is bytes 8 to 21 and the name field bytes 24 to 47. With a source that has no
// terminator, the builder must stop at 13 and 23 characters so that the last byte of each field
// stays zero; the host closes a packet whose byte 47 is set.
TEST(JoinHandshakeGuest, LongFieldsEndWithinTheirWidthAndAnEmptyPasswordSendsNoProof) {
  BuildCrcTable();
  std::memset(CfgServerPass, 'p', sizeof CfgServerPass);  // no terminator at all
  std::memset(JoinAccount.userName, 'u', sizeof JoinAccount.userName);
  JoinAccount.password[0] = 0;
  RandomSeed = 99;
  uint8_t out[64];
  ASSERT_EQ(BuildHandshake(HK_JOIN_BY_NAME, out), 64);
  EXPECT_EQ(out[21], 0) << "the password field ends with its zero";
  EXPECT_EQ(Text(std::vector<uint8_t>(out, out + 64), 8), std::string(13, 'p'));
  EXPECT_EQ(out[47], 0);
  EXPECT_EQ(Text(std::vector<uint8_t>(out, out + 64), 24), std::string(23, 'u'));
  // Without an account password both the salt and the proof stay zero, and the random sequence is
  // not advanced.
  EXPECT_EQ(Le16(std::vector<uint8_t>(out, out + 64), 58), 0);
  EXPECT_EQ(Le32(std::vector<uint8_t>(out, out + 64), 60), 0u);
  EXPECT_EQ(RandomSeed, 99) << "no salt drawn without a password";
  std::memset(&JoinAccount, 0, sizeof JoinAccount);
  CfgServerPass[0] = 0;
}

TEST(JoinHandshakeGuest, RequestsGoOnTheGivenConnection) {
  BindLanguageSlots();
  ResetNetwork();
  const Pair first = ConnectedPair();
  const Pair second = ConnectedPair();
  // Both connections start as not joined. The requests must get through all the same and leave the
  // flag at 0 afterwards.
  AddConnection(first.ours, 0).joined = 0;
  AddConnection(second.ours, 1).joined = 0;
  NetworkDebug = 1;
  // The name request goes to connection 1 and the ping to connection 0, so a sender that ignored
  // its argument would be found out: the frame is read from the peer of the connection named in
  // the row.
  const struct {
    int (*send)(int);
    int connection;
    int kind;
    const char* shown;
  } cases[] = {{SendNameRequest, 1, HK_NAME, "Sent name request"}, {SendPingRequest, 0, HK_PING, "Sent ping request"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ClearMessages();
    EXPECT_EQ(c.send(c.connection), 1);
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_EQ(NetConnections[c.connection].joined, 0) << "joined only for the send";
    PeerReader reader;
    const auto& frames = reader.Read(c.connection == 0 ? first.peer : second.peer, 1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), 24u);
    EXPECT_EQ(frames[0][5], c.kind);
  }
  // SendHandshake takes no connection number, so its packet is looked for at the peer of entry 0.
  EXPECT_EQ(SendHandshake(HK_JOIN), 1) << "the first entry";
  PeerReader reader;
  ASSERT_EQ(reader.Read(first.peer, 1).size(), 1u);
  EXPECT_EQ(PeerReader::Frames()[0].size(), 32u);

  NetConnections[1].Close(1);
  ClearMessages();
  EXPECT_EQ(SendNameRequest(1), 0) << "a closed connection sends nothing";
  EXPECT_FALSE(Shown("Sent name request"));
  // Valid numbers run from 0 to MAX_NET_CONNECTIONS - 1. One below and one above must return 0
  // rather than index outside the table.
  EXPECT_EQ(SendPingRequest(-1), 0);
  EXPECT_EQ(SendPingRequest(MAX_NET_CONNECTIONS), 0);
  NetCloseSocket(first.peer);
  NetCloseSocket(second.peer);
  ResetNetwork();
}

// Recomputes each checksum independently: copy the car data, overwrite its first four bytes with
// the seed, run the seeded CRC over the whole block and compare.
TEST(JoinHandshakeGuest, GameDataChecksumsAreThoseOfTheBuiltInCarsForTheSeed) {
  BuildCrcTable();
  EXPECT_EQ(GetGameCode(), 10007);
  const uint32_t seeds[] = {0, 1, 0x12345678, 0xFFFFFFFF, 0x00010001};
  for (uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    HandshakeSeed = seed;
    uint32_t sums[GAME_DATA_CHECKSUMS];
    GameDataChecksums(sums);
    for (int model = 0; model < GAME_DATA_CHECKSUMS; ++model) {
      const uint8_t* data = nullptr;
      uint32_t size = 0;
      GetCarData(model, &data, &size);
      // The seed replaces four bytes, so a smaller block would be written past its end below.
      ASSERT_GE(size, 4u);
      std::vector<uint8_t> block(data, data + size);
      // Lowest byte first: seed 0x12345678 puts 78 56 34 12 at the front. The change is made in a
      // copy, so the built-in data keeps its own first bytes.
      for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(seed >> (8 * i));
      EXPECT_EQ(sums[model], ComputeSeededCrc(block.data(), static_cast<int>(size))) << model;
    }
  }
  HandshakeSeed = 1;
  // These arrays have room for three sums, and GameDataChecksums writes GAME_DATA_CHECKSUMS of
  // them; the two numbers must be kept in step.
  uint32_t a[3], b[3];
  GameDataChecksums(a);
  HandshakeSeed = 2;
  GameDataChecksums(b);
  for (int m = 0; m < 3; ++m) EXPECT_NE(a[m], b[m]) << "the seed changes every checksum";
  HandshakeSeed = 0;
}

TEST(JoinHandshakeGuest, TheBuiltInCarDataIsNotModified) {
  BuildCrcTable();
  // The built-in car data of this program with seed 0: a change of that
  // data must come with new expected values.
  const uint32_t pinned[GAME_DATA_CHECKSUMS] = {0x9652136F, 0x3A1418E9, 0x927240D2};
  for (int m = 0; m < GAME_DATA_CHECKSUMS; ++m) EXPECT_EQ(ExpectedGameDataChecksums[m], pinned[m]) << m;
  HandshakeSeed = 0;
  // The expected sums hold for seed 0. With another seed in place the check must still find the
  // data unmodified, and must put that seed back, since a join in progress depends on it.
  HandshakeSeed = 0x5555;
  EXPECT_FALSE(IsGameDataModified());
  EXPECT_EQ(HandshakeSeed, 0x5555u) << "the seed is kept";
  HandshakeSeed = 0;
  uint32_t now[GAME_DATA_CHECKSUMS];
  GameDataChecksums(now);
  for (int m = 0; m < GAME_DATA_CHECKSUMS; ++m) EXPECT_EQ(now[m], pinned[m]) << m;
  HandshakeSeed = 0;
}

// ---- Host side: the handshake packet by length and kind.

enum Outcome { CLOSED, REFUSED, REPLY, NOTHING };

TEST_F(JoinHandshake, TheHandshakeIsReadByLengthAndKind) {
  // Takes the handshake by value, so each row changes its own copy of the form.
  auto with = [](Handshake h, auto change) {
    change(h);
    return h;
  };
  // A wrong length, a wrong mark or a set end byte closes the connection without a word. A packet
  // that can be read but not accepted gets a text. The password field has 14 bytes: 13 characters
  // leave room for the zero, 14 do not. Kinds 0 and 3 need at least the 32-byte form, and in 24
  // bytes they get the same text as a wrong protocol. Kinds 4 and 9 are left unanswered here.
  const struct {
    const char* name;
    Handshake h;
    Outcome outcome;
    size_t size;       // of the reply
    const char* text;  // of a refusal
  } cases[] = {
      {"20 bytes", Form(20, HK_PING), CLOSED, 0, nullptr},
      {"40 bytes", Form(40, HK_PING), CLOSED, 0, nullptr},
      {"first byte 1", with(Form(24, HK_PING), [](Handshake& h) { h.mark[0] = 1; }), CLOSED, 0, nullptr},
      {"second byte 4", with(Form(32, HK_JOIN), [](Handshake& h) { h.mark[1] = 4; }), CLOSED, 0, nullptr},
      {"byte 23 set", with(Form(24, HK_PING), [](Handshake& h) { h.byte23 = 1; }), CLOSED, 0, nullptr},
      {"byte 23 set, 32 bytes", with(Form(32, HK_JOIN), [](Handshake& h) { h.byte23 = 0xFF; }), CLOSED, 0, nullptr},
      {"byte 47 set", with(Form(64, HK_JOIN_BY_NAME), [](Handshake& h) { h.byte47 = 'x'; }), CLOSED, 0, nullptr},
      {"13-character password", Form(32, HK_JOIN, "abcdefghijklm"), REPLY, 2, nullptr},
      {"14-character password", Form(32, HK_JOIN, "abcdefghijklmn"), REFUSED, 32, "Password is too long"},
      {"byte 22 without bit 0", with(Form(24, HK_PING), [](Handshake& h) { h.byte22 = 2; }), REFUSED, 32, "Host requires version 0.3H"},
      {"protocol 27", with(Form(24, HK_PING), [](Handshake& h) { h.protocol = 27; }), REFUSED, 32, "Host runs Droventa 0.3H"},
      {"kind 1", Form(24, HK_NAME), REPLY, 36, nullptr},
      {"kind 2", Form(24, HK_PING), REPLY, 8, nullptr},
      {"kind 0 short", Form(24, HK_JOIN), REFUSED, 32, "Host runs Droventa 0.3H"},
      {"kind 3 short", Form(24, HK_JOIN_LISTED), REFUSED, 32, "Host runs Droventa 0.3H"},
      {"kind 3", Form(32, HK_JOIN_LISTED), REPLY, 36, nullptr},
      {"kind 0, 64 bytes", Form(64, HK_JOIN), REPLY, 2, nullptr},
      {"kind 4", Form(24, HK_ALIVE), NOTHING, 0, nullptr},
      {"kind 9", Form(24, 9), NOTHING, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkDebug = 1;
    ClearMessages();
    Joiner& j = Connect();
    if (c.outcome == CLOSED) {
      j->SendHandshake(c.h);
      EXPECT_TRUE(ClosedSilently(j)) << "closed without a reply";
    } else if (c.outcome == NOTHING) {
      j->SendHandshake(c.h);
      // Silence can be shown only by letting time pass: the host gets fifty rounds in which it
      // could have answered or closed.
      PollFor(50);
      j->ReceivePlain(1, 0);
      EXPECT_TRUE(j->plainFrames.empty());
      EXPECT_FALSE(j->closedByHost);
      EXPECT_EQ(JoinerCount, 1);
    } else {
      Exchange(j, c.h);
      ASSERT_EQ(j->plainFrames.size(), 1u);
      EXPECT_EQ(j->plainFrames[0].size(), c.size);
      if (c.text) {
        EXPECT_EQ(Text(j->plainFrames[0]), c.text);
      }
      EXPECT_FALSE(j->closedByHost) << "a reply leaves the connection open for now";
    }
    DropJoiners();
  }
}

TEST_F(JoinHandshake, AnUnknownProtocolIsNamedOnlyWithNetworkDebugging) {
  // Two ways to the same message: 20 bytes is wrong by its length, while 24 bytes is a valid
  // length and is rejected for its first byte. The close happens with or without debugging; just
  // the message depends on it.
  const struct {
    int debug;
    int size;
    bool shown;
  } cases[] = {{1, 20, true}, {0, 20, false}, {1, 24, true}, {0, 24, false}};
  for (const auto& c : cases) {
    // Packs size and debug flag into one number for the failure output: 24 bytes with debugging on
    // reads 241.
    SCOPED_TRACE(c.size * 10 + c.debug);
    NetworkDebug = c.debug;
    ClearMessages();
    Joiner& j = Connect();
    Handshake h = Form(c.size, HK_PING);
    h.mark[0] = 7;
    j->SendHandshake(h);
    EXPECT_TRUE(ClosedSilently(j));
    EXPECT_EQ(Shown("Guest rejected - unknown protocol"), c.shown);
    DropJoiners();
  }
}

TEST_F(JoinHandshake, NameAndQuickRepliesCarryTheHostsValues) {
  const struct {
    int mode;
    int qualify;
    uint8_t connections, maximum;
    // Ten qualifying minutes add the bit of value 4 to the flags, so 131 becomes 135. In
    // MODE_NOGFX both counts are one lower, 0 of 4 instead of 1 of 5.
    uint16_t flags;
  } cases[] = {{MODE_NORMAL, 0, 1, 5, 131}, {MODE_NORMAL, 10, 1, 5, 131 | 4}, {MODE_NOGFX, 0, 0, 4, 131}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.qualify);
    ProgramMode = c.mode;
    QualifyMinutes = c.qualify;
    Joiner& j = Connect();
    Exchange(j, Form(24, HK_NAME));
    ASSERT_EQ(j->plainFrames.size(), 1u);
    const auto& r = j->plainFrames[0];
    ASSERT_EQ(r.size(), 36u);
    EXPECT_EQ(r[0], c.connections);
    EXPECT_EQ(r[1], c.maximum);
    EXPECT_EQ(Le16(r, 2), c.flags);
    EXPECT_EQ(Text(r, 4), "Evening Laps");
    EXPECT_EQ(Joiners[0].joinerPhase, 1);
    DropJoiners();
  }
  ProgramMode = MODE_NORMAL;
  QualifyMinutes = 0;
  Joiner& j = Connect();
  Exchange(j, Form(24, HK_PING));
  ASSERT_EQ(j->plainFrames.size(), 1u);
  // The last two bytes are the rules, 0x0107, with the low byte first.
  EXPECT_EQ(j->plainFrames[0], (std::vector<uint8_t>{'B', 'A', '2', 'R', 'H', 0, 0x07, 0x01}));
}

TEST_F(JoinHandshake, TheTrackReplyNamesTheTrackAndWaitsForTheLoad) {
  Joiner& j = Connect();
  Exchange(j, Form(32, HK_JOIN_LISTED));
  ASSERT_EQ(j->plainFrames.size(), 1u);
  const auto& r = j->plainFrames[0];
  ASSERT_EQ(r.size(), 36u);
  // A zero byte, then the three track numbers 2, 1, 3 set up by the fixture; the track name
  // follows from byte 4.
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 4), (std::vector<uint8_t>{0, 2, 1, 3}));
  EXPECT_EQ(Text(r, 4), "Bayside");
  // Phase 3 has the longer time limit of 12000 ms. The join itself is not reserved yet, so another
  // joiner may take it while this one loads.
  EXPECT_EQ(Joiners[0].joinerPhase, 3) << "loading the track";
  EXPECT_EQ(JoinerState, JS_NONE) << "no join runs while the joiner loads";
}

// ---- The game password and the administrator password.

TEST_F(JoinHandshake, TheGamePasswordIsComparedWithoutRegardToCase) {
  // The rows "Secre" and "Secrets" show that a shorter or longer text does not match by its
  // beginning. The administrator password admits on its own, even where a different game password
  // is set, and marks the joiner as administrator. Without a game password any text is let in, but
  // a text that is not the administrator password gives no such mark. A missing password gets
  // another refusal than a wrong one.
  const struct {
    const char* gamePass;
    const char* admin;
    const char* given;
    const char* refusal;  // null: OK
    int isAdmin;
  } cases[] = {
      {"", "", "", nullptr, 0},
      {"", "", "anything", nullptr, 0},
      {"Secret", "", "Secret", nullptr, 0},
      {"Secret", "", "sECRET", nullptr, 0},
      {"Secret", "", "", "Private host requires password", 0},
      {"Secret", "", "wrong", "Wrong password", 0},
      {"Secret", "", "Secre", "Wrong password", 0},
      {"Secret", "", "Secrets", "Wrong password", 0},
      {"Secret", "Boss", "boss", nullptr, 1},
      {"Secret", "Boss", "Secret", nullptr, 0},
      {"Secret", "Boss", "Bos", "Wrong password", 0},
      {"", "Boss", "BOSS", nullptr, 1},
      {"", "Boss", "other", nullptr, 0},
      {"abcdefghijklm", "", "ABCDEFGHIJKLM", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gamePass) + "/" + c.admin + "/" + c.given);
    std::strcpy(CfgGamePass, c.gamePass);
    std::strcpy(CfgGameAdmin, c.admin);
    ClearMessages();
    Joiner& j = Connect();
    Exchange(j, Form(32, HK_JOIN, c.given));
    ASSERT_EQ(j->plainFrames.size(), 1u);
    if (c.refusal) {
      EXPECT_EQ(Text(j->plainFrames[0]), c.refusal);
      EXPECT_EQ(JoinerState, JS_NONE);
    } else {
      EXPECT_EQ(j->plainFrames[0], (std::vector<uint8_t>{0, 0}));
      EXPECT_EQ(JoinerState, JS_OK_SENT);
    }
    // This can be read after a refusal too, because a refused joiner keeps its place in the table
    // until its closing time has passed.
    EXPECT_EQ(Joiners[0].admin, c.isAdmin);
    if (c.given[0]) {
      EXPECT_EQ(CountShown(c.given), 0) << "the password is never shown";
    }
    DropJoiners();
  }
}

// ---- Tickets of the master server.

std::vector<uint8_t> Announcement(const char* name, uint32_t id, uint16_t a, uint16_t b) {
  std::vector<uint8_t> r(32, 0);
  std::memcpy(r.data(), name, std::strlen(name) < 24 ? std::strlen(name) : 24);
  for (int i = 0; i < 4; ++i) r[24 + i] = static_cast<uint8_t>(id >> (8 * i));
  r[28] = static_cast<uint8_t>(a);
  r[29] = static_cast<uint8_t>(a >> 8);
  r[30] = static_cast<uint8_t>(b);
  r[31] = static_cast<uint8_t>(b >> 8);
  return r;
}

TEST_F(JoinHandshake, OnTheMasterServerAJoinNeedsAnAnnouncedTicket) {
  CfgConnToMaster = 1;
  ASSERT_EQ(AuthorisePendingJoiner(Announcement("racer", 501, 7, 9).data()), 0);
  // Announced on purpose with the same words the "id 0" row uses. That row is still refused, so an
  // id of 0 does not count as a ticket even when a matching record was sent.
  ASSERT_EQ(AuthorisePendingJoiner(Announcement("zero", 0, 1, 1).data()), 0);
  // The user name travels in the 64-byte form and the ticket in the 32-byte form. The "64 bytes"
  // row therefore brings a name but no ticket and is refused.
  auto ticket = [](int size, uint32_t id, uint16_t a, uint16_t b) {
    Handshake h = Form(size, HK_JOIN);
    h.ticketId = id;
    h.ticketA = a;
    h.ticketB = b;
    h.userName = "racer";
    return h;
  };
  const struct {
    const char* name;
    Handshake h;
    bool admitted;
  } cases[] = {
      {"matching ticket", ticket(32, 501, 7, 9), true},
      {"other word A", ticket(32, 501, 8, 9), false},
      {"other word B", ticket(32, 501, 7, 10), false},
      {"other id", ticket(32, 502, 7, 9), false},
      {"id 0", ticket(32, 0, 1, 1), false},
      {"64 bytes", ticket(64, 501, 7, 9), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Joiner& j = Connect();
    Exchange(j, c.h);
    ASSERT_EQ(j->plainFrames.size(), 1u);
    if (c.admitted) {
      EXPECT_EQ(j->plainFrames[0], (std::vector<uint8_t>{0, 0}));
      // The id and the name come from the announcement that the ticket matched; the 32-byte packet
      // has no field for a name.
      EXPECT_EQ(Joiners[0].masterUserId, 501u);
      EXPECT_STREQ(Joiners[0].userName, "racer");
    } else {
      EXPECT_EQ(Text(j->plainFrames[0]), "Unauthorised connection");
      EXPECT_EQ(Joiners[0].masterUserId, 0u);
    }
    DropJoiners();
  }
}

TEST_F(JoinHandshake, OffTheMasterServerThe64ByteFormGivesItsUserName) {
  Joiner& j = Connect();
  Handshake h = Form(64, HK_JOIN);
  // 23 characters are the most that fit, since the last of the 24 bytes must be zero.
  h.userName = std::string(23, 'n');
  Exchange(j, h);
  ASSERT_EQ(j->plainFrames.size(), 1u);
  EXPECT_EQ(j->plainFrames[0], (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(std::string(Joiners[0].userName), std::string(23, 'n'));
}

TEST_F(JoinHandshake, ABannedUserNameIsRefused) {
  BanUser("Spoiler", 1);
  Joiner& j = Connect();
  Handshake h = Form(64, HK_JOIN);
  // Differs from the banned name in its first letter's case, so the comparison must ignore case.
  h.userName = "spoiler";
  Exchange(j, h);
  ASSERT_EQ(j->plainFrames.size(), 1u);
  EXPECT_EQ(Text(j->plainFrames[0]), "Host refused connection");
  // The list of bans is global and TearDown does not clear it.
  UserBanCount = 0;
}

TEST_F(JoinHandshake, AuthorisedJoinersKeepTheNewestSix) {
  // Eight records go into a table of six: ids 1 and 2 fall out, u3 moves to index 0 and id 8 ends
  // at index 5.
  for (uint32_t id = 1; id <= 8; ++id) {
    char name[8];
    std::snprintf(name, sizeof name, "u%u", id);
    ASSERT_EQ(AuthorisePendingJoiner(Announcement(name, id, 0, 0).data()), 0);
  }
  ASSERT_EQ(AuthJoinerCount, 6);
  EXPECT_STREQ(AuthJoiners[0].userName, "u3") << "the oldest records were dropped";
  EXPECT_EQ(AuthJoiners[5].ticketId, 8u);
  EXPECT_EQ(FindAuthJoiner(2, 0, 0), nullptr);
  EXPECT_NE(FindAuthJoiner(3, 0, 0), nullptr);

  std::vector<uint8_t> unterminated = Announcement("", 9, 1, 2);
  // All 24 name bytes are filled. The host has to cut the name to 23 characters to have room for
  // its terminator.
  std::memset(unterminated.data(), 'w', 24);
  ASSERT_EQ(AuthorisePendingJoiner(unterminated.data()), 0);
  EXPECT_EQ(std::string(AuthJoiners[5].userName), std::string(23, 'w')) << "ended within its 24 bytes";
}

TEST_F(JoinHandshake, TheMastersAnnouncementIsAnsweredByTheHostsState) {
  BanUser("Outcast", 1);
  // The answers are numbers for the master: 0 free, 1 banned, 2 full, 3 loading, 4 another join
  // under way, 5 a client leaving. The lambdas capture nothing, as they must convert to plain
  // function pointers, so they work on globals that the loop resets after each row. "full" needs a
  // maximum of just 1, because the host itself takes a place.
  const struct {
    const char* name;
    void (*state)();
    const char* user;
    int answer;
  } cases[] = {
      {"free", [] {}, "fine", 0},
      {"banned", [] {}, "outcast", 1},
      {"full", [] { CfgMaxConns = 1; }, "fine", 2},
      {"track changing", [] { TrackChanging = 1; }, "fine", 3},
      {"world loading", [] { WorldLoadingFlag = 1; }, "fine", 3},
      {"join in progress", [] { JoinerState = JS_OK_SENT; }, "fine", 4},
      {"player connecting", [] { PlayerConnecting = 1; }, "fine", 4},
      {"client leaving", [] { ClientInfo[0].bundles.leaving = 1; }, "fine", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAuthJoiners();
    c.state();
    EXPECT_EQ(AuthorisePendingJoiner(Announcement(c.user, 77, 1, 2).data()), c.answer);
    // A ticket is kept only with answer 0, so a guest turned away here cannot use the ticket
    // later.
    EXPECT_EQ(AuthJoinerCount, c.answer == 0 ? 1 : 0);
    CfgMaxConns = 5;
    TrackChanging = 0;
    WorldLoadingFlag = 0;
    JoinerState = JS_NONE;
    PlayerConnecting = 0;
    ClientInfo[0].bundles.leaving = 0;
  }
  UserBanCount = 0;
}

// ---- Kind 5: joining by user name on the local network.

TEST(JoinHandshakeLan, OnlyPrivateAddressesAreLocal) {
  const struct {
    const char* text;
    bool lan;
  } cases[] = {
      {"127.0.0.1", true},     {"127.0.0.2", false},      {"10.0.0.1", true},       {"10.255.255.255", true},
      {"11.0.0.1", false},     {"172.15.255.255", false}, {"172.16.0.1", true},     {"172.31.255.254", true},
      {"172.32.0.1", false},   {"192.168.1.20", true},    {"192.169.0.1", false},   {"8.8.8.8", false},
      {"", false},             {"not an address", false}, {"192.168.1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLanAddress(c.text), c.lan) << c.text;
  EXPECT_FALSE(IsLanAddress(nullptr));
}

TEST_F(JoinHandshake, JoiningByNameFromAPublicAddressIsClosedSilently) {
  Joiner& j = Connect();
  // The test socket is a loopback one, so the public address is written into the host's entry.
  // That has to happen after the entry exists and before the handshake is read.
  std::strcpy(Joiners[0].ipText, "203.0.113.9");
  Handshake h = Form(64, HK_JOIN_BY_NAME);
  h.userName = "someone";
  j->SendHandshake(h);
  EXPECT_TRUE(ClosedSilently(j));
}

TEST_F(JoinHandshake, JoiningByNameOffTheMasterServerIsAJoinThroughTheList) {
  std::strcpy(CfgGamePass, "pw");
  const struct {
    const char* password;
    size_t size;
  } cases[] = {{"PW", 36}, {"no", 32}};
  // The right password, in another case, brings the 36-byte track reply, as a join through the
  // list does; a wrong one brings the 32-byte refusal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    Joiner& j = Connect();
    Handshake h = Form(64, HK_JOIN_BY_NAME, c.password);
    h.userName = "lanplayer";
    Exchange(j, h);
    ASSERT_EQ(j->plainFrames.size(), 1u);
    EXPECT_EQ(j->plainFrames[0].size(), c.size);
    if (c.size == 36) {
      EXPECT_EQ(Text(j->plainFrames[0], 4), "Bayside");
      EXPECT_STREQ(Joiners[0].userName, "lanplayer");
    }
    DropJoiners();
  }
}

TEST_F(JoinHandshake, JoiningByNameOnTheMasterServerAsksTheMaster) {
  CfgConnToMaster = 1;
  // The host's own player counts as connected: the first row joins with this name in lower case
  // and is turned away before the master is asked.
  std::strcpy(ClientInfo[0].userName, "HostName");
  const struct {
    const char* name;
    const char* user;
    bool link;
    const char* refusal;
  } cases[] = {
      {"already connected", "hostname", true, "No double join to internet host"},
      {"no master link", "newcomer", false, "Host has lost master connection"},
      {"asked", "newcomer", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MasterFrameSender = c.link ? RecordMasterFrame : nullptr;
    MasterFrames.clear();
    // The counter is about to wrap: 255 + 1 would give 0 in a byte, which is skipped, so this
    // joiner gets 1. Setting it in each round keeps the rows independent.
    JoinerIdCounter = 255;
    Joiner& j = Connect();
    Handshake h = Form(64, HK_JOIN_BY_NAME);
    h.userName = c.user;
    h.salt = 0x4321;
    h.proof = 0xA1B2C3D4;
    if (c.refusal) {
      Exchange(j, h);
      ASSERT_EQ(j->plainFrames.size(), 1u);
      EXPECT_EQ(Text(j->plainFrames[0]), c.refusal);
      EXPECT_TRUE(MasterFrames.empty());
    } else {
      j->SendHandshake(h);
      ASSERT_TRUE(Poll([] { return !MasterFrames.empty(); }));
      // Byte 0 counts the 36 bytes behind it. "JRA" with its zero takes bytes 1 to 4, the user
      // name 5 to 28, the joiner's number 29. The salt 0x4321 follows at 31 and the proof at 33,
      // both lowest byte first.
      std::vector<uint8_t> expected(37, 0);
      expected[0] = 36;
      std::memcpy(expected.data() + 1, "JRA", 4);
      std::memcpy(expected.data() + 5, "newcomer", 8);
      expected[29] = 1;  // the counter skips 0
      expected[31] = 0x21;
      expected[32] = 0x43;
      expected[33] = 0xD4;
      expected[34] = 0xC3;
      expected[35] = 0xB2;
      expected[36] = 0xA1;
      EXPECT_EQ(MasterFrames, expected);
      // The number is kept with the joiner, because the master's answer names the joiner by
      // nothing else.
      EXPECT_EQ(Joiners[0].joinerId, 1);
      EXPECT_EQ(JoinerIdCounter, 1);
      j->ReceivePlain(1, 20);
      EXPECT_TRUE(j->plainFrames.empty()) << "the host waits for the master";
    }
    DropJoiners();
  }
  MasterFrameSender = nullptr;
}

TEST_F(JoinHandshake, TheMastersVerdictAdmitsOrRefusesTheJoiner) {
  CfgConnToMaster = 1;
  MasterFrameSender = RecordMasterFrame;
  const struct {
    uint8_t result;
    const char* refusal;
  } cases[] = {
      {0, nullptr},
      {1, "User name is already online"},
      {2, "GAME password does not match"},
      {3, "Your user name was not found"},
      {4, "Unknown error"},
      {200, "Unknown error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    MasterFrames.clear();
    Joiner& j = Connect();
    Handshake h = Form(64, HK_JOIN_BY_NAME);
    h.userName = "asker";
    j->SendHandshake(h);
    ASSERT_TRUE(Poll([] { return !MasterFrames.empty(); }));
    const uint8_t id = MasterFrames[29];
    // The joiner's number from the request, the result, two zeros, then the master's user id with
    // the lowest byte first: 10 27 00 00 is 10000. Results above 3 share one text, which the rows
    // 4 and 200 show.
    const uint8_t reply[8] = {id, c.result, 0, 0, 0x10, 0x27, 0, 0};
    ReportJoinAuthResult(reply);
    Poll([&] {
      j->ReceivePlain(1, 0);
      return !j->plainFrames.empty();
    });
    ASSERT_EQ(j->plainFrames.size(), 1u);
    if (c.refusal) {
      EXPECT_EQ(Text(j->plainFrames[0]), c.refusal);
      // The reply carries the id 10000 here as well, but a refused joiner must not take it over.
      EXPECT_EQ(Joiners[0].masterUserId, 0u);
    } else {
      EXPECT_EQ(j->plainFrames[0].size(), 36u) << "the track reply";
      EXPECT_EQ(Joiners[0].masterUserId, 10000u);
    }
    DropJoiners();
  }
  NetworkDebug = 1;
  ClearMessages();
  // No joiner waits under number 99, as may happen when a joiner has gone before the master
  // answers. The answer must lead to nothing more than the message.
  const uint8_t stray[8] = {99, 0, 0, 0, 1, 0, 0, 0};
  ReportJoinAuthResult(stray);
  EXPECT_TRUE(Shown("Master authorisation : joiner not found"));
  MasterFrameSender = nullptr;
}

// ---- Admission.

TEST_F(JoinHandshake, AdmissionIsRefusedWhileTheHostCannotTakeAGuest) {
  const struct {
    const char* name;
    void (*state)();
    const char* refusal;
  } cases[] = {
      {"full", [] { CfgMaxConns = 1; }, "Host is full"},
      {"track changing", [] { TrackChanging = 1; }, "Host is loading track"},
      {"world loading", [] { WorldLoadingFlag = 1; }, "Host is loading track"},
      {"player connecting", [] { PlayerConnecting = 1; }, "A player is already connecting"},
      {"join in progress", [] { JoinerState = JS_ACCEPTED; }, "A player is already connecting"},
      {"client leaving", [] { ClientInfo[0].bundles.leaving = 1; }, "A player is disconnecting"},
  };
  const int kinds[] = {HK_JOIN, HK_JOIN_LISTED};
  for (const auto& c : cases)
    for (int kind : kinds) {
      SCOPED_TRACE(std::string(c.name) + (kind ? " / track" : " / OK"));
      NetworkDebug = 1;
      ClearMessages();
      Joiner& j = Connect();
      // Set after the joiner is in the table, so the refusal comes from the handshake and not from
      // the acceptance of the socket.
      c.state();
      Exchange(j, Form(32, kind));
      ASSERT_EQ(j->plainFrames.size(), 1u);
      EXPECT_EQ(j->plainFrames[0].size(), 32u);
      EXPECT_EQ(Text(j->plainFrames[0]), c.refusal);
      EXPECT_TRUE(Shown(std::string("Can't add guest - ") + c.refusal));
      // Phase 2 marks a refused joiner that waits for its close. JoinerState is not among the
      // resets below because DropJoiners clears it.
      EXPECT_EQ(Joiners[0].joinerPhase, 2);
      CfgMaxConns = 5;
      TrackChanging = 0;
      WorldLoadingFlag = 0;
      PlayerConnecting = 0;
      ClientInfo[0].bundles.leaving = 0;
      DropJoiners();
    }
}

TEST_F(JoinHandshake, ASecondJoinerWhileTheFirstHasItsOkIsRefused) {
  // The OK reserves the single join the host runs at a time; the reservation, not the number of
  // places, is what turns the second joiner away.
  Joiner& first = JoinerWithOk();
  EXPECT_EQ(JoinerState, JS_OK_SENT);
  EXPECT_EQ(Joiners[0].handshakeStep, 1);
  Joiner& second = Connect();
  Exchange(second, Form(32, HK_JOIN));
  ASSERT_EQ(second->plainFrames.size(), 1u);
  EXPECT_EQ(Text(second->plainFrames[0]), "A player is already connecting");
  EXPECT_EQ(first->plainFrames.size(), 1u) << "the first joiner is not disturbed";
  EXPECT_EQ(JoinerState, JS_OK_SENT);
}

TEST_F(JoinHandshake, ARefusedJoinerIsClosed2000MsAfterTheRefusal) {
  std::strcpy(CfgGamePass, "x");
  const struct {
    int32_t after;
    bool closed;
  } cases[] = {{1999, false}, {2000, false}, {2001, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // Must be set before the handshake goes out, since the host stamps the refusal with the
    // current clock.
    GameClockMs = 10000;
    Joiner& j = Connect();
    Exchange(j, Form(32, HK_JOIN, "y"));
    ASSERT_EQ(j->plainFrames.size(), 1u);
    EXPECT_EQ(Joiners[0].timeStamp, 10000);
    GameClockMs = 10000 + c.after;
    EXPECT_EQ(ClosedAfterPolling(j, c.closed), c.closed);
    EXPECT_EQ(JoinerCount, c.closed ? 0 : 1);
    DropJoiners();
  }
}

TEST_F(JoinHandshake, ARefusedJoinerCannotPutOffItsClose) {
  std::strcpy(CfgGamePass, "x");
  const struct {
    const char* name;
    Handshake h;
  } cases[] = {{"alive", Form(24, HK_ALIVE)}, {"name request", Form(24, HK_NAME)}, {"join again", Form(32, HK_JOIN, "x")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameClockMs = 10000;
    Joiner& j = Connect();
    Exchange(j, Form(32, HK_JOIN, "y"));
    ASSERT_EQ(j->plainFrames.size(), 1u);
    // If this packet renewed the time stamp, the close would move from 12001 to 13501. The host
    // must neither answer nor restamp, not even for a join that now brings the right password.
    GameClockMs = 11500;
    j->SendHandshake(c.h);
    PollFor(30);
    j->ReceivePlain(2, 0);
    EXPECT_EQ(j->plainFrames.size(), 1u) << "no further answer";
    EXPECT_EQ(Joiners[0].timeStamp, 10000);
    GameClockMs = 12001;
    EXPECT_TRUE(Poll([] { return JoinerCount == 0; }));
    DropJoiners();
  }
}

// ---- Time-outs.

TEST_F(JoinHandshake, ASilentJoinerTimesOutByItsPhase) {
  const struct {
    const char* name;
    int kind;  // -1: nothing sent
    int32_t after;
    bool closed;
    bool timedOutShown;
  } cases[] = {
      {"accepted, 6000 ms", -1, 6000, false, false},
      {"accepted, 6001 ms", -1, 6001, true, true},
      {"after OK, 6001 ms", HK_JOIN, 6001, true, true},
      {"after the name reply, 6001 ms", HK_NAME, 6001, true, true},
      {"loading the track, 6001 ms", HK_JOIN_LISTED, 6001, false, false},
      {"loading the track, 12000 ms", HK_JOIN_LISTED, 12000, false, false},
      {"loading the track, 12001 ms", HK_JOIN_LISTED, 12001, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    GameClockMs = 5000;
    Joiner& j = Connect();
    if (c.kind >= 0) Exchange(j, Form(c.kind == HK_NAME ? 24 : 32, c.kind));
    GameClockMs = 5000 + c.after;
    EXPECT_EQ(ClosedAfterPolling(j, c.closed), c.closed);
    EXPECT_EQ(Shown("New guest timed out"), c.timedOutShown);
    DropJoiners();
  }
}

TEST_F(JoinHandshake, AJoinerLoadingTheTrackStaysWhileItSaysItIsAlive) {
  NetworkDebug = 1;
  GameClockMs = 1000;
  Joiner& j = Connect();
  Exchange(j, Form(32, HK_JOIN_LISTED));
  ASSERT_EQ(j->plainFrames.size(), 1u);
  // Steps of 6000 ms stay inside the 12000 ms limit, while the whole run to 25000 is twice that
  // limit. The joiner survives only if each message renews its time stamp.
  for (int32_t t = 7000; t <= 25000; t += 6000) {
    SCOPED_TRACE(t);
    GameClockMs = t;
    ClearMessages();
    j->SendHandshake(Form(24, HK_ALIVE));
    ASSERT_TRUE(Poll([&] { return Joiners[0].timeStamp == t; }));
    EXPECT_TRUE(Shown("Connecting guest still alive"));
    EXPECT_EQ(JoinerCount, 1);
  }
  GameClockMs = 25000 + 12000;
  PollFor(20);
  EXPECT_EQ(JoinerCount, 1);
  GameClockMs = 25000 + 12001;
  EXPECT_TRUE(ClosedAfterPolling(j, true)) << "silent for more than 12000 ms";
  EXPECT_EQ(JoinerCount, 0);
}

// ---- The UDP hello, the game-data check and the acceptance.

TEST_F(JoinHandshake, TheUdpHelloIsTakenOnlyFromTheJoinersOwnAddress) {
  NetworkDebug = 1;
  // Rules and flags get values that differ from each other and from the fixture's, so each can be
  // told apart in the check frame.
  CfgMPRules = 0x0055;
  CfgMPFlags = 0x0203;
  Joiner& j = JoinerWithOk();
  Hello(j, "127.0.0.2");
  EXPECT_EQ(j->plainFrames.size(), 1u) << "another address is ignored";
  EXPECT_EQ(j->ReceiveDatagrams(1, 50), 0u);
  EXPECT_EQ(Joiners[0].handshakeStep, 1);

  NetAddress bound{};
  NetLocalAddress(j->udp.socket, &bound);
  EXPECT_EQ(bound.address, 0x7F000002u) << "the hello came from another address";
  // This socket is bound to the other address, so it is given up before the next hello goes out
  // from the joiner's own.
  NetCloseSocket(j->udp.socket);
  j->udp.socket = NO_SOCKET;
  RandomSeed = 1234;
  Hello(j);
  ASSERT_EQ(j->plainFrames.size(), 2u);
  const auto& check = j->plainFrames[1];
  ASSERT_EQ(check.size(), 16u);
  // Two steps of seed * 5 + 1 make seed * 25 + 6: 1234 goes to 6171 and then to 30856.
  const uint32_t value = (1234 * 25 + 6) & 0xFFFF;
  EXPECT_EQ(RandomSeed, static_cast<int32_t>(value)) << "two steps";
  EXPECT_EQ(Le32(check, 0), 0x0055u);
  EXPECT_EQ(Le32(check, 4), 0x0203u);
  EXPECT_EQ(Le32(check, 8), 0u);
  // The check seed repeats the 16-bit value in both halves: 30856 is 0x7888, so the seed is
  // 0x78887888. The arithmetic is unsigned and fits 32 bits even for 0xFFFF.
  EXPECT_EQ(Le32(check, 12), value * 65536 + value);
  EXPECT_EQ(Joiners[0].checkSeed, value * 65536 + value);
  EXPECT_EQ(Joiners[0].handshakeStep, 2);
  ASSERT_EQ(j->ReceiveDatagrams(1), 1u);
  EXPECT_EQ(j->datagrams[0], (std::vector<uint8_t>{'Z', 'O', 'V', 0})) << "the hello is answered";

  Hello(j);
  EXPECT_EQ(j->plainFrames.size(), 2u) << "a second hello is ignored";
  // The count covers the joiner's whole life, so 1 means the second hello brought no new datagram.
  EXPECT_EQ(j->ReceiveDatagrams(2, 50), 1u);
}

TEST_F(JoinHandshake, AHelloWithoutAnOkIsIgnored) {
  Joiner& j = Connect();
  Exchange(j, Form(32, HK_JOIN_LISTED));
  ASSERT_EQ(j->plainFrames.size(), 1u);
  Hello(j);
  EXPECT_EQ(j->plainFrames.size(), 1u);
  EXPECT_EQ(j->ReceiveDatagrams(1, 50), 0u);
  // Step 0 means no OK was sent. The hello is taken at step 1 and moves the joiner to step 2.
  EXPECT_EQ(Joiners[0].handshakeStep, 0);
}

TEST_F(JoinHandshake, TheGameDataAnswerDecidesTheJoin) {
  const struct {
    const char* name;
    bool right;
    bool leaving;
    const char* refusal;
  } cases[] = {
      {"right", true, false, nullptr},
      {"wrong", false, false, "Cars don't match host cars"},
      {"right but a client leaves", true, true, "A player is disconnecting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An entry of type 34 left by an earlier row would make the refusal rows below fail.
    ResetFrameBundles();
    NetworkDebug = 1;
    ClearMessages();
    GameClockMs = 3000;
    const int guests = NetConnectionCount.load();
    Joiner& j = JoinerWithOk();
    Hello(j);
    ASSERT_EQ(j->plainFrames.size(), 2u);
    ASSERT_EQ(j->ReceiveDatagrams(1), 1u);
    // Set only after the OK and the check were sent, so the third row shows that the host tests
    // admission again when the right answer comes in.
    ClientInfo[0].bundles.leaving = c.leaving ? 1 : 0;
    GameClockMs = 3500;
    j->AnswerGameDataCheck(c.right);
    if (c.refusal) {
      Poll([&] {
        j->ReceivePlain(3, 0);
        return j->plainFrames.size() >= 3;
      });
      ASSERT_EQ(j->plainFrames.size(), 3u);
      EXPECT_EQ(Text(j->plainFrames[2]), c.refusal);
      EXPECT_EQ(NetConnectionCount.load(), guests);
      EXPECT_EQ(JoinerCount, 1);
      EXPECT_FALSE(OutBundleHolds(34));
    } else {
      ASSERT_TRUE(Poll([&] { return NetConnectionCount.load() == guests + 1; }));
      EXPECT_EQ(JoinerCount, 0) << "the joiner's place is freed";
      // A new guest goes to the end of the table, so its index is the count from before. Its
      // client number is one higher, because client 0 is the host.
      const NetConnection& accepted = NetConnections[guests];
      EXPECT_NE(accepted.socket, NO_SOCKET);
      EXPECT_EQ(accepted.clientIndex, guests + 1);
      EXPECT_EQ(accepted.joinerPhase, 1);
      // The stamp is the time of the answer, 3500, not that of the OK at 3000, so the time limit
      // starts anew for the connection.
      EXPECT_EQ(accepted.timeStamp, 3500);
      EXPECT_EQ(accepted.handshakeStep, 0);
      EXPECT_NE(accepted.receiveBuffer, nullptr);
      EXPECT_EQ(JoinerState, JS_ACCEPTED);
      EXPECT_TRUE(OutBundleHolds(34)) << "every computer is told";
      EXPECT_TRUE(Shown("Informed guests of new guest"));
      // Two in all: one after the hello and one on acceptance. The second datagram is how the
      // joiner learns of its success, as no reply frame follows.
      EXPECT_EQ(j->ReceiveDatagrams(2), 2u) << "the hello goes back again";
      j->ReceivePlain(3, 20);
      EXPECT_EQ(j->plainFrames.size(), 2u) << "no reply frame";
      EXPECT_FALSE(j->closedByHost);
    }
    ClientInfo[0].bundles.leaving = 0;
    // Clears joiners but not accepted guests, which live in the connection table by now; the loop
    // below removes those down to the count from before.
    DropJoiners();
    while (NetConnectionCount.load() > guests) RemoveGuestConnection(NetConnectionCount.load() - 1);
    JoinerState = JS_NONE;
  }
}

TEST_F(JoinHandshake, AGameDataAnswerBeforeTheCheckIsUnexpected) {
  const struct {
    int debug;
    bool ok;
  } cases[] = {{1, false}, {0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debug * 10 + c.ok);
    NetworkDebug = c.debug;
    ClearMessages();
    Joiner& j = c.ok ? JoinerWithOk() : Connect();
    const size_t before = j->plainFrames.size();
    // Has the length of a game-data answer, but the host has not sent its check: in the rows
    // without an OK the joiner is at step 0, in the last row at step 1.
    j->SendPayload(std::vector<uint8_t>(16, 0));
    Poll([&] {
      j->ReceivePlain(before + 1, 0);
      return j->closedByHost;
    });
    EXPECT_TRUE(j->closedByHost);
    EXPECT_EQ(j->plainFrames.size(), before) << "no reply";
    EXPECT_EQ(Shown("Unexpected reply"), c.debug == 1);
    DropJoiners();
    EXPECT_EQ(JoinerState, JS_NONE);
  }
}

TEST_F(JoinHandshake, ClosingAJoinerThatHadItsOkEndsTheJoin) {
  Joiner& j = JoinerWithOk();
  EXPECT_EQ(JoinerState, JS_OK_SENT);
  (void)j;
  // DropJoiners would set JoinerState itself and hide what is tested here: the host must clear the
  // state when it notices the close.
  joiners.clear();
  ASSERT_TRUE(Poll([] { return JoinerCount == 0; }));
  EXPECT_EQ(JoinerState, JS_NONE);
  Joiner& next = JoinerWithOk();
  EXPECT_EQ(next->plainFrames.size(), 1u) << "the next joiner may join";
}

TEST_F(JoinHandshake, AnInternetJoinGoesFromTheTrackToTheAcceptance) {
  NetworkDebug = 1;
  CfgConnToMaster = 1;
  std::strcpy(CfgGamePass, "Gate");
  ASSERT_EQ(AuthorisePendingJoiner(Announcement("Traveller", 9001, 11, 22).data()), 0);
  Handshake h = Form(32, HK_JOIN_LISTED, "gate");
  h.ticketId = 9001;
  h.ticketA = 11;
  h.ticketB = 22;
  GameClockMs = 1000;
  Joiner& j = Connect();
  Exchange(j, h);
  ASSERT_EQ(j->plainFrames.size(), 1u);
  EXPECT_EQ(j->plainFrames[0].size(), 36u) << "the track first";
  EXPECT_EQ(Joiners[0].guestVersion, 'H');
  EXPECT_EQ(Joiners[0].masterUserId, 9001u);
  EXPECT_STREQ(Joiners[0].userName, "Traveller");

  // The sign of life comes 6000 ms after the join and gives the joiner another 12000 ms, so it is
  // still connected when it asks again at 9000.
  GameClockMs = 7000;
  j->SendHandshake(Form(24, HK_ALIVE));
  ASSERT_TRUE(Poll([] { return Joiners[0].timeStamp == 7000; }));

  GameClockMs = 9000;
  ClearMessages();
  // The same connection now asks for the real join: the track reply left it in phase 3, and the OK
  // brings it back to phase 1.
  h.kind = HK_JOIN;
  h.ticketId = 0;  // the joiner is known already: no ticket is asked again
  Exchange(j, h, 2);
  ASSERT_EQ(j->plainFrames.size(), 2u);
  EXPECT_EQ(j->plainFrames[1], (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(Shown("Sent OK to new guest"));
  EXPECT_EQ(JoinerState, JS_OK_SENT);
  EXPECT_EQ(Joiners[0].joinerPhase, 1);

  Hello(j);
  ASSERT_EQ(j->plainFrames.size(), 3u);
  j->AnswerGameDataCheck(true);
  ASSERT_TRUE(Poll([] { return NetConnectionCount.load() == 1; }));
  EXPECT_EQ(JoinerState, JS_ACCEPTED);
  // The id and name learned from the ticket must move along from the joiner's entry to the new
  // connection, since the joiner's place is freed.
  EXPECT_EQ(NetConnections[0].masterUserId, 9001u);
  EXPECT_STREQ(NetConnections[0].userName, "Traveller");
  EXPECT_EQ(NetConnections[0].clientIndex, 1);
  EXPECT_EQ(CountJoinedConnections(), 0) << "the new connection takes no part in game traffic yet";
  EXPECT_EQ(CountShown("gate"), 0);
}

}  // namespace
}  // namespace net_test
