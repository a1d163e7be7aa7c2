// The join game screen on the local network, against a scripted host in
// this process: a listening loopback socket that answers the handshake as a
// host does (the track, the OK, the game-data check, the host information)
// and sends the start information as plain frames. The whole join, the
// track loaded on the way, the UDP hello repeats, and each refusal, time-out
// and bad packet with what it leaves behind.
#include "screens/join_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "net/connect_threads.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_test_support.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/race_setup.h"
#include "support/dialog_test_support.h"
#include "support/temp_folder.h"
#include "ui/message_dialog.h"
#include "world/world.h"

using namespace dialog_test;

namespace {

using Bytes = std::vector<uint8_t>;

// The host's end: the game port's listening TCP socket and UDP socket, and
// the accepted connection of the guest.
struct ScriptedHost {
  // The listener's port is the one SetUp writes into CfgServerPort. It is declared before the UDP
  // socket because the constructor binds that socket to the same number.
  net_test::Listener listener;
  NetSocket udp = NO_SOCKET;
  NetSocket guest = NO_SOCKET;
  net_test::PeerReader reader;
  // How many of the reader's frames Next has handed out, which is also the index of the next one.
  // It has to go back to 0 together with the reader's buffer and frame list when a new connection
  // begins.
  size_t framesTaken = 0;

  ScriptedHost() {
    udp = NetOpenUdp();
    // TCP and UDP port numbers are separate, so both sockets can use the same one, and the guest
    // needs only one port for the join and its hellos.
    NetBind(udp, net_test::Loopback(listener.port));
    NetSelectEvents(udp, NET_FD_READ);
  }
  ~ScriptedHost() {
    NetCloseSocket(guest);
    NetCloseSocket(udp);
  }
  void Accept() {
    guest = listener.Accept();
    NetSelectEvents(guest, NET_FD_READ | NET_FD_CLOSE);
  }
  // A plain frame [L][bytes].
  void Send(const Bytes& bytes) {
    // The length byte counts the bytes after it and not itself: the OK {0, 0} goes out as 2, 0, 0.
    // One byte holds up to 255, and the longest packet built here is the host information with 68.
    Bytes frame{static_cast<uint8_t>(bytes.size())};
    frame.insert(frame.end(), bytes.begin(), bytes.end());
    ASSERT_EQ(NetSend(guest, frame.data(), static_cast<int>(frame.size())), static_cast<int>(frame.size()));
  }
  // The guest's next frame.
  Bytes Next() {
    // The reader keeps all frames it has read, so it is asked for one more than were taken. An
    // empty result means that no further frame came.
    const auto& frames = reader.Read(guest, framesTaken + 1);
    if (frames.size() <= framesTaken) return {};
    return frames[framesTaken++];
  }
  // UDP hellos that arrived since the last call.
  int Hellos() {
    int n = 0;
    uint8_t bytes[64];
    NetAddress from{};
    // Reads until nothing is waiting, so a call also serves to throw away the hellos sent so far.
    for (;;) {
      const int got = NetReceiveFrom(udp, bytes, sizeof bytes, &from);
      if (got <= 0) break;
      // Four bytes are compared, the three letters and the literal's end zero. Datagrams of
      // another length are read but not counted.
      if (got == 4 && std::memcmp(bytes, "ZOV", 4) == 0) ++n;
    }
    return n;
  }
};

// Bytes 1 to 3 hold the configuration, the direction and the light scheme, and the name has bytes
// 4 to 35. A name of 32 characters or more is cut to fill the field and leaves no end zero, which
// one of the bad answers relies on.
Bytes TrackPacket(const char* name, int config, int reversed, int scheme) {
  Bytes p(36, 0);
  p[1] = static_cast<uint8_t>(config);
  p[2] = static_cast<uint8_t>(reversed);
  p[3] = static_cast<uint8_t>(scheme);
  std::memcpy(p.data() + 4, name, std::min<size_t>(std::strlen(name), 32));
  return p;
}
// A refusal is 32 bytes long, against 36 for a track packet and 2 for the OK. The text is copied
// unchecked, so it must not be longer than the packet.
Bytes Refusal(const char* text) {
  Bytes p(32, 0);
  std::memcpy(p.data(), text, std::strlen(text));
  return p;
}
Bytes CheckPacket() {
  Bytes p(16, 0);
  // The whole join expects this value in AllowedCars after the check has been read.
  p[0] = 0x0F;  // allowed cars
  p[4] = 0x01;  // host flags
  p[12] = 0x34;
  p[13] = 0x12;  // the seed
  return p;
}
// The guest count in byte 32 decides the newcomer's own index: the host has 0 and the guests
// follow, so with one guest the newcomer gets 2.
Bytes HostInformation(int guests, const char* track, int scheme) {
  Bytes p(68, 0);
  std::memcpy(p.data(), "Scripted Host", 13);
  p[32] = static_cast<uint8_t>(guests);
  p[33] = 1;
  p[34] = 0;
  p[35] = static_cast<uint8_t>(scheme);
  std::memcpy(p.data() + 36, track, std::strlen(track));
  return p;
}
// Packet 7 describes one connection, with the name from byte 4 and the user name from byte 36.
// Each one that arrives in the start information adds a record and raises ConnectionCount.
Bytes Connection(uint8_t ucid, const char* name, const char* user) {
  Bytes p(60, 0);
  p[0] = 7;
  p[1] = ucid;
  std::memcpy(p.data() + 4, name, std::strlen(name));
  std::memcpy(p.data() + 36, user, std::strlen(user));
  return p;
}
// Packet 19 ends the start information. Its ucid is the one given to the joining guest, who
// becomes the last record, and the other bytes are the session's values.
Bytes JoinStart(uint8_t ucid) {
  Bytes p(12, 0);
  p[0] = 19;
  p[1] = ucid;
  p[3] = 5;   // qualifying minutes
  p[4] = 3;   // laps
  p[5] = 1;   // wind
  p[7] = 4;   // packets per second
  p[8] = 7;   // frame lag
  return p;
}

class JoinGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample data is made in the current folder, and the tracks the tests load come from it.
    // The shell's result is asserted because without the data the track steps would fail in less
    // obvious ways.
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    ResetInterface();
    net_test::ResetNetwork();
    ProgramMode = MODE_NORMAL;
    CommandLineState = CL_NONE;
    InMultiplayer = 0;
    NoRender = 0;
    GameClockMs = 1000;
    CfgAddressName = 0;
    std::strcpy(CfgServerIP, "127.0.0.1");
    std::snprintf(CfgServerPort, sizeof CfgServerPort, "%u", host.listener.port);
    std::strcpy(CfgServerPass, "sesame");
    std::strcpy(PlayerChoice.playerName, "Joining Guest");
    delete CurrentWorld;
    CurrentWorld = nullptr;
    // With no world and no loaded name, the first track packet has to lead to JST_LOAD_TRACK,
    // which ThroughTheTrack waits for.
    LoadedTrackName[0] = 0;
    base.head = Screen{};
    InitScreen(&base.head, nullptr, HostUpdate, HandleDefaultKeys);
    // No address, name or port is passed, so the screen takes them from the settings above and
    // shows its edit rows.
    join = reinterpret_cast<JoinScreen*>(CreateJoinScreen(&base.head, nullptr, nullptr, nullptr, 0));
    OpenChildScreen(&base.head, &join->head);
  }
  void TearDown() override {
    // Each round closes the innermost open screen and runs a frame, so a message box goes before
    // the join screen under it. The bound keeps a screen that will not close from hanging the
    // test.
    for (int i = 0; i < 8 && base.head.child; ++i) {
      Screen* open = base.head.child;
      while (open->child && open->child->alive) open = open->child;
      open->alive = 0;
      Frame(&base.head);
    }
    // The connect threads are stopped before the network state and the objects they might still
    // meet are taken away.
    StopConnectThreads(2000);
    SetMultiplayerMode(0);
    net_test::ResetNetwork();
    delete CurrentWorld;
    CurrentWorld = nullptr;
    delete CurrentRace;
    CurrentRace = nullptr;
    ModalDialogOpen = 0;
    EndInterface();
  }
  // One frame, the game clock moved on by ms first.
  void Step(int ms = 20) {
    // The clock moves before the frame, so a wait that runs out at the new time is noticed in this
    // same frame.
    GameClockMs += ms;
    Frame(&base.head);
  }
  bool Open() const { return base.head.child == &join->head; }
  int State() const { return join->state; }
  // Whatever child the join screen has counts as its message box.
  bool MessageShown() const { return Open() && join->head.child != nullptr; }
  // Closes the message box, as OK does, and runs the frame that follows.
  void CloseMessage() {
    ASSERT_TRUE(MessageShown());
    join->head.child->alive = 0;
    // The first frame takes the box away. The modal flag is then cleared by hand, and the second
    // frame lets the join screen act on the closed box, either returning to its rows or closing
    // too.
    Frame(&base.head);
    ModalDialogOpen = 0;
    Frame(&base.head);
  }
  // Frames until the state is reached (the connect thread runs meanwhile).
  bool RunUntil(int state, int ms = 0, int frames = 5000) {
    // A message box or a closed screen also ends the loop, so a join that fails is noticed at
    // once. The default of 0 ms leaves the game clock still while the connect thread works in real
    // time; 200 frames of 20 ms make 4000 ms, half of the host's 8000 ms wait.
    for (int i = 0; i < frames && Open() && State() != state && !MessageShown(); ++i) {
      Step(ms);
      Sleep(1);  // what the scripted host sent arrives
    }
    return Open() && State() == state;
  }
  // GO to the connected guest's handshake (a 64-byte join by name).
  void ConnectToHost() {
    // The action only sets the state; the frames after it start the connect thread, and only then
    // is there a connection to accept.
    JoinScreenAction(&join->head, 0, 1);
    ASSERT_EQ(State(), JST_LAN_START);
    Step();
    Step();  // the connect thread starts
    host.Accept();
    ASSERT_TRUE(RunUntil(JST_WAIT_TRACK));
    // The first frame after connecting is the handshake, with its kind in byte 5 and the password
    // as text from byte 8. Taking it here leaves the later frames for the tests to read.
    const Bytes handshake = host.Next();
    ASSERT_EQ(handshake.size(), 64u);
    EXPECT_EQ(handshake[5], HK_JOIN_BY_NAME);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(handshake.data() + 8)), "sesame");
  }
  // The track packet of the loaded or to-be-loaded track, to the OK.
  void ThroughTheTrack(int scheme) {
    // The track packet is sent twice. The first makes the guest load the track and then return to
    // JST_WAIT_TRACK; the second finds it loaded and leads on to the OK.
    host.Send(TrackPacket("HV1", 1, 0, scheme));
    ASSERT_TRUE(RunUntil(JST_LOAD_TRACK, 20, 200));
    ASSERT_TRUE(RunUntil(JST_WAIT_TRACK, 20, 100000)) << "the track loads";
    ASSERT_NE(CurrentWorld, nullptr);
    host.Send(TrackPacket("HV1", 1, 0, scheme));
    ASSERT_TRUE(RunUntil(JST_WAIT_OK, 20, 200));
  }
  // From the OK to the start information.
  void ThroughTheGuestInfo(int guests, int scheme) {
    host.Send({0, 0});
    ASSERT_TRUE(RunUntil(JST_WAIT_GUEST_INFO, 20, 200));
    host.Send(CheckPacket());
    // The host information goes out only after the check has been read, so the guest meets the
    // packets in separate steps.
    AwaitCheck();
    host.Send(HostInformation(guests, "HV1", scheme));
    ASSERT_TRUE(RunUntil(JST_WAIT_START_INFO, 20, 200));
  }
  // Frames until the host's game-data check has been read.
  void AwaitCheck() {
    for (int i = 0; i < 200 && Open() && !join->checkAnswered && !MessageShown(); ++i) {
      Step();
      Sleep(1);
    }
    ASSERT_EQ(join->checkAnswered, 1);
  }
  // The frames of the guest up to one of the length, skipping others.
  Bytes NextOfLength(size_t length) {
    // Alive handshakes and other frames may lie in between, so up to 40 are skipped. The result is
    // empty if none fits, and the callers test the length.
    for (int i = 0; i < 40; ++i) {
      Bytes b = host.Next();
      if (b.empty() || b.size() == length) return b;
    }
    return {};
  }

  TempFolder folder;
  ScriptedHost host;
  HostScreen base;
  JoinScreen* join = nullptr;
};

TEST_F(JoinGame, TheEditRowsOfTheLocalNetworkAndTheInternet) {
  Frame(&base.head);
  auto find = [](const char* text) {
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].text.Ptr<const char>() == text) return static_cast<const Button*>(&Buttons.buttons[i]);
    return static_cast<const Button*>(nullptr);
  };
  // The labels are found by address, so each search is for that language text and not for equal
  // characters.
  EXPECT_NE(find(TXT_3a_tit_join), nullptr);
  EXPECT_NE(find(TXT_3a_joingmon), nullptr);
  EXPECT_NE(find(TXT_3a_hostipad), nullptr);
  EXPECT_NE(find(TXT_3a_hostport), nullptr);
  EXPECT_EQ(find(TXT_3a_hostname), nullptr);
  const Button* pass = find(TXT_3a_hostpass);
  ASSERT_NE(pass, nullptr);
  bool hidden = false;
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].kind == BUTTON_PASSWORD && Buttons.buttons[i].y0 == pass->y0) hidden = true;
  EXPECT_TRUE(hidden) << "the password row is a password field";
  CfgAddressName = 1;
  // Switching the setting changes the rows in the next frame, without opening the screen again.
  Frame(&base.head);
  EXPECT_NE(find(TXT_3a_hostname), nullptr);
  EXPECT_EQ(find(TXT_3a_hostipad), nullptr);
}

TEST_F(JoinGame, AChosenHostShowsItsName) {
  join->head.alive = 0;  // the fixture's screen closes first
  Frame(&base.head);
  ASSERT_EQ(base.head.child, nullptr);
  Screen* s = CreateJoinScreen(&base.head, "10.0.0.2", "Listed Host", "63392", 0);
  OpenChildScreen(&base.head, s);
  join = reinterpret_cast<JoinScreen*>(s);
  Frame(&base.head);
  bool label = false, name = false;
  for (int i = 0; i < Buttons.count; ++i) {
    if (Buttons.buttons[i].text.Ptr<const char>() == TXT_3a_selhostc) label = true;
    // The host's name is not a language text, so it is compared by its characters; the expected
    // colour is that of a plain value.
    if (Buttons.buttons[i].kind == BUTTON_LABEL && std::strcmp(Buttons.buttons[i].text.Ptr<const char>(), "Listed Host") == 0)
      name = SameColour(Buttons.buttons[i].colour, 200, 200, 200);
  }
  EXPECT_TRUE(label);
  EXPECT_TRUE(name);
}

TEST_F(JoinGame, OnlyALocalNetworkAddressIsJoinedAndAPublicOneBeforeAnyNetworkActivity) {
  const struct {
    const char* address;
    bool accepted;
  } cases[] = {{"127.0.0.1", true},    {"10.1.2.3", true},     {"172.16.0.1", true}, {"172.31.255.254", true},
               {"192.168.1.20", true}, {"8.8.8.8", false},     {"172.32.0.1", false}, {"192.169.0.1", false},
               {"127.0.0.2", false},   {"not an address", false}, {"", false}};
  for (const auto& c : cases) {
    std::strcpy(CfgServerIP, c.address);
    // An accepted address leaves the state at JST_LAN_START, so each case starts again from the
    // edit rows. No frame runs after an accepted one, so no connection is attempted.
    join->state = JST_EDIT;
    JoinScreenAction(&join->head, 0, 1);
    if (c.accepted) {
      EXPECT_EQ(State(), JST_LAN_START) << c.address;
      EXPECT_STREQ(join->hostIp, c.address);
      EXPECT_FALSE(MessageShown()) << c.address;
    } else {
      EXPECT_EQ(State(), JST_EDIT) << c.address;
      ASSERT_TRUE(MessageShown()) << c.address;
      EXPECT_STREQ(LastDialogMessage(), TXT_3a_vldadreq);
      // The refusal comes from the action itself, before the network is started.
      EXPECT_EQ(NetInitialised, 0) << c.address;
      join->head.child->alive = 0;
      Frame(&base.head);
      ModalDialogOpen = 0;
    }
  }
  join->state = JST_EDIT;
}

TEST_F(JoinGame, TheWholeJoinLoadsTheTrackAndEndsInTheSession) {
  // An ASSERT inside a helper only returns from that helper; this wrapper makes its failure end
  // the test as well.
  ASSERT_NO_FATAL_FAILURE(ConnectToHost());
  // The host's track is not loaded here: it loads, then is asked for again.
  host.Send(TrackPacket("hv1", 1, 0, 0));
  ASSERT_TRUE(RunUntil(JST_LOAD_TRACK, 20, 200));
  EXPECT_STREQ(SelectedTrack, "HV1") << "the table's spelling";
  int alive = 0;
  // Each frame moves the clock on by a whole second, so the alive handshake falls due even if the
  // track loads in few frames.
  for (int i = 0; i < 100000 && State() == JST_LOAD_TRACK; ++i) Step(1000);
  ASSERT_EQ(State(), JST_WAIT_TRACK);
  for (;;) {
    const Bytes b = host.Next();
    ASSERT_FALSE(b.empty()) << "the track asked for again";
    // The 24-byte alive handshakes are counted and passed over; the first other frame must be the
    // 32-byte request that asks for the track again.
    if (b.size() == 24 && b[5] == HK_ALIVE) {
      ++alive;
      continue;
    }
    EXPECT_EQ(b.size(), 32u);
    EXPECT_EQ(b[5], HK_JOIN_LISTED);
    break;
  }
  EXPECT_GE(alive, 1) << "the alive handshake while the track loaded";
  host.Send(TrackPacket("HV1", 1, 0, 0));
  ASSERT_TRUE(RunUntil(JST_WAIT_OK, 20, 200));
  const Bytes join0 = host.Next();
  ASSERT_EQ(join0.size(), 32u);
  EXPECT_EQ(join0[5], HK_JOIN);
  host.Send({0, 0});
  ASSERT_TRUE(RunUntil(JST_WAIT_GUEST_INFO, 20, 200));
  // The UDP hello goes every 250 ms until the check arrives.
  for (int i = 0; i < 10; ++i) Step(100);
  Sleep(20);
  const int hellos = host.Hellos();
  // Ten steps of 100 ms make 1000 ms, which gives four hellos at 250 ms, or five when one goes out
  // at the start.
  EXPECT_GE(hellos, 4);
  EXPECT_LE(hellos, 5);
  host.Send(CheckPacket());
  AwaitCheck();
  const Bytes answer = NextOfLength(16);
  ASSERT_EQ(answer.size(), 16u) << "the game-data answer";
  EXPECT_EQ(AllowedCars, 0x0F);
  EXPECT_EQ(MaxRacePlayers, 16);
  Sleep(20);
  host.Hellos();  // those sent before the check was read
  // Another 1000 ms, in which about four hellos would have been due if they had gone on.
  for (int i = 0; i < 10; ++i) Step(100);
  Sleep(20);
  EXPECT_EQ(host.Hellos(), 0) << "no hello once the check arrived";
  host.Send(HostInformation(1, "HV1", CurrentWorld->scheme));
  ASSERT_TRUE(RunUntil(JST_WAIT_START_INFO, 20, 200));
  EXPECT_STREQ(JoinedHostName, "Scripted Host");
  // The host has index 0 and the one guest index 1, so the newcomer is 2.
  EXPECT_EQ(join->ownClientIndex, 2);
  ASSERT_NE(CurrentRace, nullptr);
  // The start information: two connections, then the session's values.
  host.Send(Connection(11, "Host Driver", "hostuser"));
  for (int i = 0; i < 200 && ConnectionCount < 1; ++i) Step(), Sleep(1);
  EXPECT_STREQ(join->status, "connections : 1");
  host.Send(Connection(12, "Guest One", "guestone"));
  for (int i = 0; i < 200 && ConnectionCount < 2; ++i) Step(), Sleep(1);
  EXPECT_STREQ(join->status, "connections : 2");
  host.Send(JoinStart(13));
  ASSERT_TRUE(RunUntil(JST_FIRST_MESSAGES, 20, 200));
  EXPECT_EQ(InMultiplayer, 1);
  EXPECT_EQ(OwnConnection, 2);
  // The two connection packets gave two records, and packet 19 added the guest's own.
  EXPECT_EQ(ConnectionCount, 3);
  EXPECT_EQ(ClientInfo[2].UCID, 13);
  EXPECT_STREQ(ClientInfo[2].nameAndPlate, "Joining Guest");
  EXPECT_EQ(QualifyMinutes, 5);
  EXPECT_EQ(RaceLaps, 3);
  EXPECT_EQ(FrameLag, 7);
  EXPECT_EQ(FrameBase, 50);
  const Bytes own = NextOfLength(37);
  ASSERT_EQ(own.size(), 37u) << "the new user packet";
  EXPECT_EQ(own[1], 24);
  // Byte 3 carries the ucid that packet 19 gave to this guest.
  EXPECT_EQ(own[3], 13);
  // Every other connection's first bundle ends the join.
  ClientInfo[0].bundles.bundleCount = 1;
  // The bundle counts are set by hand in place of real frames from the two others. The guest's own
  // record, index 2, is left without one, so the join must not wait for it.
  ClientInfo[1].bundles.bundleCount = 1;
  Step();
  EXPECT_EQ(join->head.alive, 0);
  // The step before only marked the screen as closed; this one takes it off its host.
  Step();
  EXPECT_FALSE(Open()) << "the lobby takes over";
  EXPECT_EQ(InMultiplayer, 1) << "the session goes on";
  EXPECT_EQ(RaceStartRequested, 1);
}

TEST_F(JoinGame, ADifferentLightSchemeIsChangedForOneFrame) {
  ASSERT_NO_FATAL_FAILURE(ConnectToHost());
  ASSERT_NO_FATAL_FAILURE(ThroughTheTrack(0));
  // The test needs a second light scheme to switch to.
  ASSERT_GT(CurrentWorld->schemeCount, 1);
  host.Send({0, 0});
  ASSERT_TRUE(RunUntil(JST_WAIT_GUEST_INFO, 20, 200));
  host.Send(CheckPacket());
  AwaitCheck();
  // Picks a scheme that differs from the loaded one: 1 if that is 0, otherwise 0.
  const int other = CurrentWorld->scheme == 0 ? 1 : 0;
  host.Send(HostInformation(0, "HV1", other));
  ASSERT_TRUE(RunUntil(JST_CHANGE_LIGHT, 20, 200));
  Step();
  EXPECT_EQ(State(), JST_START_INFO);
  EXPECT_EQ(CurrentWorld->scheme, other);
}

// The guest counts are at the edge of the 16 records: the host, 14 guests and the newcomer fill
// them, so 15 is the first count that is too high. Failures before the track is accepted lead back
// to the edit rows, while later ones close the screen and remove the race and the world.
TEST_F(JoinGame, BadAnswersOfTheHostEndTheJoinAndLeaveNothingBehind) {
  // Each case: how far the join goes, what the host then sends, the text.
  enum Stage { kTrack, kGuestInfo, kStartInfo };
  const struct {
    const char* name;
    Stage stage;
    std::vector<Bytes> packets;
    const char* text;
    bool undone;  // the race, world and network go once the box is closed
  } cases[] = {
      {"a refusal", kTrack, {Refusal("Wrong password")}, "Wrong password", false},
      {"a track outside the table", kTrack, {TrackPacket("Nowhere", 1, 0, 0)}, "Could not load track", false},
      {"a track name without an end", kTrack, {TrackPacket("HV1HV1HV1HV1HV1HV1HV1HV1HV1HV1HV1", 1, 0, 0)},
       "Could not load track", false},
      {"an OK before the track", kTrack, {{0, 0}}, "Unexpected OK packet", false},
      {"15 guests", kGuestInfo, {CheckPacket(), HostInformation(15, "HV1", 0)}, "Number of guests out of bounds", true},
      {"17 guests", kGuestInfo, {CheckPacket(), HostInformation(17, "HV1", 0)}, "Number of guests out of bounds", true},
      {"another track", kGuestInfo, {CheckPacket(), HostInformation(1, "Greenmoor", 0)}, "Unexpected track change", true},
      {"an odd size", kGuestInfo, {Bytes(5, 0)}, "Unexpected size packet", true},
      {"an unknown packet", kStartInfo, {Bytes{99, 0, 0, 0}}, "Unexpected packet type 99", true},
      {"a short connection packet", kStartInfo, {Bytes{7, 1, 0, 0}}, "Unexpected size packet", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stage == kTrack) {
      ASSERT_NO_FATAL_FAILURE(ConnectToHost());
    } else {
      ASSERT_NO_FATAL_FAILURE(ConnectToHost());
      ASSERT_NO_FATAL_FAILURE(ThroughTheTrack(0));
      if (c.stage == kStartInfo) {
        ASSERT_NO_FATAL_FAILURE(ThroughTheGuestInfo(1, CurrentWorld->scheme));
      } else {
        host.Send({0, 0});
        ASSERT_TRUE(RunUntil(JST_WAIT_GUEST_INFO, 20, 200));
      }
    }
    for (const Bytes& p : c.packets) host.Send(p);
    for (int i = 0; i < 200 && !MessageShown(); ++i) Step(), Sleep(1);
    ASSERT_TRUE(MessageShown());
    EXPECT_STREQ(LastDialogMessage(), c.text);
    CloseMessage();
    EXPECT_EQ(NetInitialised, 0) << "the network is closed";
    if (c.undone) {
      EXPECT_FALSE(Open()) << "the join is undone";
      EXPECT_EQ(CurrentWorld, nullptr);
      EXPECT_EQ(CurrentRace, nullptr);
      EXPECT_EQ(InMultiplayer, 0);
      // The old screen is gone with the undone join, so the fixture's pointer needs a new one
      // before the next case.
      join = reinterpret_cast<JoinScreen*>(CreateJoinScreen(&base.head, nullptr, nullptr, nullptr, 0));
      OpenChildScreen(&base.head, &join->head);
    } else {
      EXPECT_EQ(State(), JST_EDIT);
    }
    NetCloseSocket(host.guest);
    host.guest = NO_SOCKET;
    host.framesTaken = 0;
    // The reader's buffer, the shared frame list and framesTaken are reset together. If one were
    // left, Next would hand out frames of the last case or skip those of the new one.
    host.reader.buffer = ReceiveBuffer{};
    net_test::PeerReader::Frames().clear();
    StopConnectThreads(2000);
  }
}

TEST_F(JoinGame, APacketSevenBeyondTheSixteenRecordsEndsTheJoin) {
  ASSERT_NO_FATAL_FAILURE(ConnectToHost());
  ASSERT_NO_FATAL_FAILURE(ThroughTheTrack(0));
  // 14 guests are the most the host information may announce, so the join gets as far as the
  // connection packets.
  ASSERT_NO_FATAL_FAILURE(ThroughTheGuestInfo(14, CurrentWorld->scheme));
  // Sixteen packets are more than the 14 guests and the host need, and they fill the records to
  // the last one.
  for (int i = 0; i < 16; ++i) host.Send(Connection(static_cast<uint8_t>(20 + i), "Someone", "someone"));
  for (int i = 0; i < 200 && ConnectionCount < 16 && !MessageShown(); ++i) Step(), Sleep(1);
  EXPECT_FALSE(MessageShown()) << "16 records fit";
  EXPECT_EQ(ConnectionCount, 16);
  // The seventeenth finds no record left. The count must stay at 16, which shows that the packet
  // was refused before anything was stored.
  host.Send(Connection(99, "One Too Many", "toomany"));
  for (int i = 0; i < 200 && !MessageShown(); ++i) Step(), Sleep(1);
  ASSERT_TRUE(MessageShown());
  EXPECT_STREQ(LastDialogMessage(), "Number of guests out of bounds");
  EXPECT_EQ(ConnectionCount, 16) << "nothing written past the records";
  CloseMessage();
  EXPECT_FALSE(Open());
  EXPECT_EQ(CurrentRace, nullptr);
}

TEST_F(JoinGame, EachWaitOfTheHostEndsAfterItsTime) {
  const struct {
    const char* name;
    int stage;  // 0 waiting for the track, 1 for the OK, 2 for the guest info, 3 for the player info
    uint32_t waitMs;
    const char* text;
  } cases[] = {
      {"track", 0, 8000, "Did not receive track info"},
      {"OK", 1, 8000, "Did not receive OK"},
      {"guest info", 2, 8000, "Did not receive guest info"},
      {"player info", 3, 8000, "Did not receive player info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ConnectToHost());
    // The stages build on each other: ThroughTheTrack ends in the wait for the OK, and the later
    // stages go on from there.
    if (c.stage >= 1) ASSERT_NO_FATAL_FAILURE(ThroughTheTrack(0));
    if (c.stage == 2) {
      host.Send({0, 0});
      ASSERT_TRUE(RunUntil(JST_WAIT_GUEST_INFO, 20, 200));
    }
    if (c.stage == 3) ASSERT_NO_FATAL_FAILURE(ThroughTheGuestInfo(0, CurrentWorld->scheme));
    // Just in time: still waiting; a moment later: the text.
    Step(static_cast<int>(c.waitMs) - 40);
    EXPECT_FALSE(MessageShown());
    Step(100);
    ASSERT_TRUE(MessageShown());
    EXPECT_STREQ(LastDialogMessage(), c.text);
    CloseMessage();
    EXPECT_EQ(NetInitialised, 0);
    // A wait that runs out late in the join closes the screen, an early one goes back to its rows.
    // Both have to end with an open screen in the edit state for the next case.
    if (!Open()) {
      join = reinterpret_cast<JoinScreen*>(CreateJoinScreen(&base.head, nullptr, nullptr, nullptr, 0));
      OpenChildScreen(&base.head, &join->head);
    }
    join->state = JST_EDIT;
    NetCloseSocket(host.guest);
    host.guest = NO_SOCKET;
    host.framesTaken = 0;
    host.reader.buffer = ReceiveBuffer{};
    net_test::PeerReader::Frames().clear();
    // The world goes with its name, so ThroughTheTrack meets JST_LOAD_TRACK again in the next
    // case.
    delete CurrentWorld;
    CurrentWorld = nullptr;
    LoadedTrackName[0] = 0;
    StopConnectThreads(2000);
  }
}

TEST_F(JoinGame, TheFirstMessagesWaitAndTheLostHost) {
  ASSERT_NO_FATAL_FAILURE(ConnectToHost());
  ASSERT_NO_FATAL_FAILURE(ThroughTheTrack(0));
  ASSERT_NO_FATAL_FAILURE(ThroughTheGuestInfo(0, CurrentWorld->scheme));
  host.Send(Connection(11, "Host Driver", "hostuser"));
  host.Send(JoinStart(12));
  ASSERT_TRUE(RunUntil(JST_FIRST_MESSAGES, 20, 200));
  // The host stays connected but sends no bundles. 19000 ms are still within the wait and 20100
  // are past it, so this wait is longer than the 8000 ms of the earlier ones.
  Step(19000);
  EXPECT_FALSE(MessageShown());
  Step(1100);
  ASSERT_TRUE(MessageShown());
  EXPECT_STREQ(LastDialogMessage(), "Did not receive messages from all players");
  CloseMessage();
  EXPECT_FALSE(Open());
  EXPECT_EQ(InMultiplayer, 0);
  EXPECT_EQ(CurrentWorld, nullptr);
  EXPECT_EQ(NetInitialised, 0);
}

TEST_F(JoinGame, BackInTheEditRowsClosesTheScreen) {
  // Escape and both letters close the screen, in capital or small form. The key takes effect at
  // once, as alive is 0 before the next frame runs.
  for (int32_t key : {27, int32_t('Q'), int32_t('x')}) {
    Frame(&base.head);
    Key(key);
    EXPECT_EQ(join->head.alive, 0) << key;
    Frame(&base.head);
    EXPECT_FALSE(Open());
    EXPECT_EQ(CurrentJoinScreen, nullptr);
    // A new screen is opened for the next key.
    join = reinterpret_cast<JoinScreen*>(CreateJoinScreen(&base.head, nullptr, nullptr, nullptr, 0));
    OpenChildScreen(&base.head, &join->head);
  }
}

}  // namespace

namespace {

TEST_F(JoinGame, AHostThatGoesAwayInTheFirstMessagesIsALostConnection) {
  ASSERT_NO_FATAL_FAILURE(ConnectToHost());
  ASSERT_NO_FATAL_FAILURE(ThroughTheTrack(0));
  ASSERT_NO_FATAL_FAILURE(ThroughTheGuestInfo(0, CurrentWorld->scheme));
  host.Send(Connection(11, "Host Driver", "hostuser"));
  host.Send(JoinStart(12));
  ASSERT_TRUE(RunUntil(JST_FIRST_MESSAGES, 20, 200));
  NetCloseSocket(host.guest);
  host.guest = NO_SOCKET;
  // 200 steps of 20 ms are only 4000 ms of game time, far below the wait for the first messages,
  // so the text must come from the closed connection and not from a time-out.
  for (int i = 0; i < 200 && !MessageShown(); ++i) Step(), Sleep(1);
  ASSERT_TRUE(MessageShown());
  EXPECT_STREQ(LastDialogMessage(), "Lost connection to host");
  CloseMessage();
  EXPECT_FALSE(Open());
  EXPECT_EQ(InMultiplayer, 0);
  EXPECT_EQ(CurrentRace, nullptr);
}

TEST_F(JoinGame, NoFreeConnectSlotIsRefused) {
  NetInit(0, nullptr);  // the network is up already: its slots stay as they are
  // With all the slots marked busy, the join finds none for its connect thread and gives up before
  // the host is reached, so nothing is accepted here.
  for (ConnectSlot& s : ConnectSlots) s.state.store(CS_BUSY);
  JoinScreenAction(&join->head, 0, 1);
  for (int i = 0; i < 5 && !MessageShown(); ++i) Step();
  ASSERT_TRUE(MessageShown());
  EXPECT_STREQ(LastDialogMessage(), "No connection slots available");
  EXPECT_EQ(State(), JST_EDIT);
  EXPECT_EQ(NetInitialised, 0);
  // The slots were marked by hand with no thread behind them to free them, so the test clears them
  // itself.
  ClearConnectSlots();
}

}  // namespace
