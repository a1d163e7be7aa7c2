// The connections panel and the master connection screen: the panel's
// measures and columns by role and mode, its kick and ban buttons, and the
// host's settings screen with the link state, the bans, the name rows and
// the in-game network rows.
#include "screens/connections_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "net/bans.h"
#include "net/master_announce.h"
#include "net/master_host_link.h"
#include "net/master_link.h"
#include "net/individual_packets.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "race/race.h"
#include "screens/ban_editor.h"
#include "screens/master_connection.h"
#include "screens/start_new_game.h"
#include "support/dialog_test_support.h"
#include "support/temp_folder.h"
#include "platform/clock.h"
#include "ui/key_state.h"
#include <filesystem>
#include <cstdlib>
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/glyph_font.h"
#include "gfx/special_textures.h"
#include "support/gl_test_device.h"
#include "support/picture_program.h"
#include "support/picture_readback.h"
#include "ui/interface_drawing.h"

using namespace dialog_test;

namespace {

// The tests take two routes. Some call AddConnectionsPanel directly and inspect the buttons it
// appends, clearing the list between calls; others open the master connection screen as a child of
// a small host screen and run frames. Role, votes and held keys are globals, so SetUp puts all of
// them to a known state: a host with three guests, no votes and no master link.
class ConnectionsPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    NoRender = 0;
    InMultiplayer = 1;
    ServerSide = 1;
    MprPlayback = 0;
    CfgMPFlags = 0;
    CfgConnToMaster = 0;
    CfgDedicatedHost = 0;
    ProgramMode = MODE_NORMAL;
    UserBanCount = 0;
    CtrlHeld = ShiftHeld = 0;
    ResetNetState(4, 0);
    const char* names[] = {"Host Driver", "Guest One", "Guest Two", "Guest Three"};
    const char* users[] = {"hostuser", "guestone", "guesttwo", "g3"};
    for (int i = 0; i < 4; ++i) {
      std::strcpy(ClientInfo[i].nameAndPlate, names[i]);
      std::strcpy(ClientInfo[i].userName, users[i]);
    }
    host.head = Screen{};
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
  }
  void TearDown() override {
    // The innermost living screen is closed first, one per pass, with a frame for its parent to
    // notice. With a ban editor over the master screen, the first pass closes the editor and the
    // second the screen. The limit of eight keeps a screen that will not close from hanging the
    // run, and the connections are reset only afterwards because these frames may still draw them.
    for (int i = 0; i < 8 && host.head.child; ++i) {
      Screen* open = host.head.child;
      while (open->child && open->child->alive) open = open->child;
      open->alive = 0;
      Frame(&host.head);
    }
    ResetNetState(0, 0);
    InMultiplayer = 0;
    ServerSide = 1;
    CtrlHeld = ShiftHeld = 0;
    UserBanCount = 0;
    EndInterface();
  }
  // The buttons whose text is text, in list order.
  static std::vector<Button> WithText(const char* text) {
    std::vector<Button> found;
    for (int i = 0; i < Buttons.count; ++i) {
      const Button& b = Buttons.buttons[i];
      // An int box is passed over before its text could be read as a string. The result holds
      // copies, which outlive ClearButtons.
      if (b.kind != BUTTON_INT_BOX && b.text.raw && std::strcmp(b.text.Ptr<const char>(), text) == 0)
        found.push_back(b);
    }
    return found;
  }
  // This compares addresses, not letters, so it suits the language texts that the screens pass on
  // unchanged; text put together at run time needs WithText. The pointer leads into the live list
  // and should not be used after the next frame.
  static const Button* Find(const char* text) {
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].text.Ptr<const char>() == text) return &Buttons.buttons[i];
    return nullptr;
  }
  HostScreen host;
};

TEST_F(ConnectionsPanel, RowsShrinkBeyondTwelveConnectionsAndTheHeaderMovesUp) {
  // The counts lie on both sides of the limit of twelve.
  for (int n : {1, 4, 12, 13, 16}) {
    ResetNetState(n, 0);
    ClearButtons();
    AddConnectionsPanel(&host.head, 2, 0, 0);
    // Up to twelve rows keep 0.06 each; beyond that they share 0.72, so 16 rows get 0.045. The
    // header's top is 0.65 for four connections and stays at 0.17 from twelve upwards.
    const float h = n > 12 ? 0.72f / static_cast<float>(n) : 0.06f;
    EXPECT_FLOAT_EQ(ConnectionsRowHeight(n), h) << n;
    const Button* header = Find(TXT_3a_connects);
    ASSERT_NE(header, nullptr) << n;
    EXPECT_FLOAT_EQ(header->y0, 0.89f - static_cast<float>(n) * h) << n;
    EXPECT_NEAR(header->y1 - header->y0, h, 1e-6) << n;
    EXPECT_FLOAT_EQ(header->x1, 0.95f);
  }
}

// The two guest cases differ only in the vote flag, and their edges, 0.55 and 0.35, show that the
// kick and ban columns take 0.20 together. The host gets these columns without the flag.
TEST_F(ConnectionsPanel, TheLeftEdgeMakesRoomForEachColumn) {
  const struct {
    int mode, hasLocalCar, live, multiplayer, serverSide, flags;
    float left;
  } cases[] = {
      {0, 0, 0, 1, 1, 0, 0.65f},            // names only
      {2, 0, 0, 1, 1, 0, 0.40f},            // the master connection screen on the host
      {1, 1, 1, 1, 1, 0, 0.30f},            // the game view with a local car, live
      {1, 0, 1, 1, 0, 0, 0.55f},            // a guest without votes: no kick column
      {1, 0, 1, 1, 0, 1, 0.35f},            // a guest with votes allowed
      {1, 0, 0, 0, 1, 0, 0.60f},            // offline: no kick column
  };
  for (const auto& c : cases) {
    InMultiplayer = c.multiplayer;
    ServerSide = c.serverSide;
    CfgMPFlags = c.flags;
    EXPECT_NEAR(ConnectionsPanelLeft(c.mode, c.hasLocalCar, c.live), c.left, 1e-6)
        << c.mode << c.hasLocalCar << c.live << c.multiplayer << c.serverSide << c.flags;
  }
}

TEST_F(ConnectionsPanel, TheHostSeesKickAndBanForEachGuestAndAnInertOptionsOnTheMasterScreen) {
  AddConnectionsPanel(&host.head, 2, 0, 0);
  const std::vector<Button> kicks = WithText("kick"), bans = WithText("ban");
  ASSERT_EQ(kicks.size(), 3u);
  ASSERT_EQ(bans.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The value carries the connection's index, and record 0 is the host, so the guests' buttons
    // start at 1.
    EXPECT_EQ(kicks[i].value.raw, i + 1);
    EXPECT_EQ(kicks[i].owner, &host.head);
    EXPECT_NEAR(kicks[i].x1 - kicks[i].x0, 0.1f, 1e-6);
    EXPECT_EQ(bans[i].callback, ConnectionsBanClicked);
  }
  const std::vector<Button> options = WithText("options");
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options[0].owner, nullptr) << "inert on the master connection screen";
  EXPECT_TRUE(SameColour(options[0].colour, 150, 150, 150));
  // On the game view the host's "options" opens the master connection screen.
  ClearButtons();
  AddConnectionsPanel(&host.head, 1, 1, 1);
  const std::vector<Button> live = WithText("options");
  ASSERT_EQ(live.size(), 1u);
  ASSERT_EQ(live[0].owner, &host.head);
  EXPECT_TRUE(SameColour(live[0].colour, 255, 255, 160));
  // The callback is called directly with the button's own value, as a click would do. The child's
  // texts appear only after the frame that follows.
  live[0].callback(&host.head, 0, live[0].value.raw);
  ASSERT_NE(host.head.child, nullptr);
  Frame(&host.head);
  EXPECT_NE(Find(TXT_3a_notconnm), nullptr);
}

TEST_F(ConnectionsPanel, AGuestSeesKickAndBanOnlyForOthersAndOnlyWithVotes) {
  ServerSide = 0;
  // The guest is connection 2, so with votes on it may act on 1 and 3, but neither on itself nor
  // on the host at 0.
  OwnConnection = 2;
  AddConnectionsPanel(&host.head, 1, 0, 1);
  EXPECT_TRUE(WithText("kick").empty()) << "no votes allowed";
  CfgMPFlags = 1;
  ClearButtons();
  AddConnectionsPanel(&host.head, 1, 0, 1);
  const std::vector<Button> kicks = WithText("kick");
  ASSERT_EQ(kicks.size(), 2u);
  EXPECT_EQ(kicks[0].value.raw, 1);
  EXPECT_EQ(kicks[1].value.raw, 3);
  EXPECT_TRUE(WithText("options").empty()) << "a guest sees a grey box for the host";
}

TEST_F(ConnectionsPanel, TheSetupColumnFollowsWhatWasReceived) {
  // This is set once and holds for all the cases, as none of them resets the connections.
  ClientInfo[1].setupReceived = 1;
  const struct {
    int hasLocalCar, live;
    size_t s, ss, lightGreenS;
  } cases[] = {
      {1, 0, 2, 2, 1},  // guest 1: send and save; guests 2 and 3: send
      {0, 1, 1, 0, 1},  // guest 1: save only; the others inert
      {0, 0, 0, 0, 0},  // no setup column
  };
  for (const auto& c : cases) {
    ClearButtons();
    AddConnectionsPanel(&host.head, 1, c.hasLocalCar, c.live);
    // WithText compares whole strings, so the "S" list does not take in the "SS" buttons.
    const std::vector<Button> s = WithText("S"), ss = WithText("SS");
    EXPECT_EQ(s.size(), c.s) << c.hasLocalCar << c.live;
    EXPECT_EQ(ss.size(), c.ss) << c.hasLocalCar << c.live;
    size_t green = 0;
    for (const Button& b : s)
      if (SameColour(b.colour, 160, 255, 160)) ++green;
    EXPECT_EQ(green, c.lightGreenS) << c.hasLocalCar << c.live;
  }
}

TEST_F(ConnectionsPanel, NamesOnlyModeHasNothingToClickAndCtrlShiftShowsUserNames) {
  AddConnectionsPanel(&host.head, 0, 0, 0);
  // A button without an owner takes no click, so a null owner throughout makes the panel purely a
  // display.
  for (int i = 0; i < Buttons.count; ++i) EXPECT_EQ(Buttons.buttons[i].owner, nullptr) << i;
  EXPECT_EQ(WithText("Guest One").size(), 1u);
  // The list must be cleared before the second call, or the names from the first would still be
  // found.
  CtrlHeld = ShiftHeld = 1;
  ClearButtons();
  AddConnectionsPanel(&host.head, 0, 0, 0);
  EXPECT_EQ(WithText("guestone").size(), 1u);
  EXPECT_TRUE(WithText("Guest One").empty());
}

TEST_F(ConnectionsPanel, TheHostsKickAndBanActOnTheGuest) {
  TempFolder folder;
  // A kick only raises a flag on the record. A ban raises the same flag and also adds an entry
  // under the user name, not the displayed name.
  ConnectionsKickClicked(&host.head, 0, 2);
  EXPECT_EQ(ClientInfo[2].kick, 1);
  EXPECT_EQ(UserBanCount, 0);
  ConnectionsBanClicked(&host.head, 0, 1);
  EXPECT_EQ(ClientInfo[1].kick, 1);
  ASSERT_EQ(UserBanCount, 1);
  EXPECT_STREQ(UserBans[0].userName, "guestone");
  EXPECT_EQ(UserBans[0].hours, 12u);
  // Never the host itself, nor a record out of use.
  ConnectionsKickClicked(&host.head, 0, 0);
  // Only four records are in use, so index 9 must be ignored.
  ConnectionsKickClicked(&host.head, 0, 9);
  EXPECT_EQ(ClientInfo[0].kick, 0);
}

TEST_F(ConnectionsPanel, TheMasterScreenShowsTheLinkStateBansAndNameRows) {
  const struct {
    int connToMaster;
    bool connectShown;
  } cases[] = {{0, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    CfgConnToMaster = c.connToMaster;
    Screen* s = CreateMasterConnectionScreen(&host.head);
    OpenChildScreen(&host.head, s);
    Frame(&host.head);
    EXPECT_NE(Find(TXT_3a_notconnm), nullptr);
    EXPECT_EQ(Find(TXT_3a_connmstr) != nullptr, c.connectShown) << c.connToMaster;
    EXPECT_NE(Find(TXT_3a_gamename), nullptr) << "the name rows without a master link";
    EXPECT_NE(Find(TXT_3a_zerobans), nullptr);
    EXPECT_NE(Find(TXT_3a_visibilc), nullptr);
    EXPECT_NE(Find(TXT_3a_connects), nullptr);
    // The screen is closed and a frame run, so the next case opens its own with the new setting.
    s->alive = 0;
    Frame(&host.head);
  }
  UserBanCount = 3;
  Screen* s = CreateMasterConnectionScreen(&host.head);
  OpenChildScreen(&host.head, s);
  Frame(&host.head);
  EXPECT_EQ(WithText("3 banned").size(), 1u);
  const Button* edit = Find(TXT_3a_editbans);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(SameColour(edit->colour, 160, 160, 255));
  // The button pointer is used before the next frame, while the list it points into is unchanged.
  edit->callback(edit->owner, 0, 0);
  ASSERT_NE(s->child, nullptr);
  Frame(&host.head);
  EXPECT_EQ(BanEditorFirstIndex(s->child), 0);
}

// "connect" starts an announcement: the screen waits on its row, and a
// master that cannot be reached is reported and leaves the link closed.
TEST_F(ConnectionsPanel, ConnectWaitsForTheAnnouncementAndReportsAFailedLink) {
  CfgConnToMaster = 1;
  MasterClosedByHand = 1;
  // The address must be in place before "connect" is pressed, since the attempt starts from that
  // callback.
  setenv("DROVENTA_MASTER", "127.0.0.1:1", 1);  // nobody listens on port 1
  Screen* s = CreateMasterConnectionScreen(&host.head);
  OpenChildScreen(&host.head, s);
  Frame(&host.head);
  const Button* connect = Find(TXT_3a_connmstr);
  ASSERT_NE(connect, nullptr);
  connect->callback(connect->owner, 0, 0);
  EXPECT_EQ(MasterClosedByHand, 0);
  Frame(&host.head);
  EXPECT_NE(Find(TXT_3a_connmast), nullptr) << "waiting for the announcement";
  EXPECT_EQ(Find(TXT_3a_notconnm), nullptr);
  // The announcement proceeds beside the frames, so the test keeps running frames until the
  // failure message appears as a child. With a sleep of 1 ms per pass, the limit allows at least
  // five seconds.
  for (int i = 0; i < 5000 && !s->child; ++i) {
    Frame(&host.head);
    if (!s->child) Sleep(1);
  }
  // The variable is removed before the next ASSERT, which could leave the test early and pass the
  // address on to later tests.
  unsetenv("DROVENTA_MASTER");
  ASSERT_NE(s->child, nullptr) << "the failure is shown over the screen";
  // The socket is checked after the worker has ended, so that it is not read while the worker may
  // still change it.
  for (int i = 0; i < 2000 && MasterWorkerRunning(); ++i) Sleep(1);
  EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
  s->child->alive = 0;
  Frame(&host.head);
  Frame(&host.head);
  EXPECT_NE(Find(TXT_3a_notconnm), nullptr) << "the rows again";
  EXPECT_NE(Find(TXT_3a_connmstr), nullptr);
}

TEST_F(ConnectionsPanel, TheMasterScreensNetworkRowsAreTheInGameForm) {
  MaxRacePlayers = 16;
  Screen* s = CreateMasterConnectionScreen(&host.head);
  OpenChildScreen(&host.head, s);
  Frame(&host.head);
  int inGameSteps = 0, startSteps = 0;
  for (int i = 0; i < Buttons.count; ++i) {
    const Button& b = Buttons.buttons[i];
    if (b.callback != StepNetworkRow) continue;
    // Both forms of the rows share one callback, and a bit in the button's value tells them apart.
    if (b.value.raw & IN_GAME_ROW) ++inGameSteps;
    else ++startSteps;
  }
  EXPECT_EQ(inGameSteps, 10);  // two arrows on each of five rows
  EXPECT_EQ(startSteps, 0);
}

TEST(MasterConnectionPicture, TheSettingsColumnAndThirteenConnectionsBesideIt) {
  // The starting folder is noted before the temporary one is made, so the picture is saved there
  // and not among the temporary files.
  const std::filesystem::path buildFolder = std::filesystem::current_path();
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  PrepareProgramForPictures();
  GlTestDevice device;
  std::string why;
  constexpr int kW = 800, kH = 600;
  // The skip comes before any screen global is changed, so nothing needs restoring on this path.
  if (!device.Open(kW, kH, "master connection", &why)) GTEST_SKIP() << why;
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
  ScreenWidth = kW;
  ScreenHeight = kH;
  NoRender = 0;
  LoadGlyphs("data\\abc\\abc.abc", nullptr);
  CreateSpecialTextures();
  InMultiplayer = 1;
  ServerSide = 1;
  ProgramMode = MODE_NORMAL;
  CfgDedicatedHost = 0;
  std::strcpy(CfgGameName, "Picture Host");
  // Thirteen is the smallest count at which the rows shrink.
  ResetNetState(13, 0);
  for (int i = 0; i < 13; ++i) std::snprintf(ClientInfo[i].nameAndPlate, 24, "Driver %d", i + 1);
  dialog_test::HostScreen host{};
  InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
  OpenChildScreen(&host.head, CreateMasterConnectionScreen(&host.head));
  BeginScene();
  ClearTarget(0xFF000000u, 1, 1);
  ClearButtons();
  // The update fills the button list and DrawInterface then draws from it, so the list is cleared
  // before and the pixels are read after.
  host.head.update(&host.head);
  DrawInterface();
  const std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "master_connection", kW, kH, rgb);
  // Interface coordinates run from -1 to 1, and row 0 corresponds to y = -1. On this 800 by 600
  // target x = 0.4 becomes column 560 and y = 0.1 row 330. A pixel counts as lit when its three
  // colour bytes add up to more than 150.
  auto litIn = [&](float x0, float y0, float x1, float y1) {
    int lit = 0;
    for (int y = static_cast<int>((y0 + 1) * kH / 2); y < static_cast<int>((y1 + 1) * kH / 2); ++y)
      for (int x = static_cast<int>((x0 + 1) * kW / 2); x < static_cast<int>((x1 + 1) * kW / 2); ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
        lit += p[0] + p[1] + p[2] > 150;
      }
    return lit;
  };
  EXPECT_GT(litIn(-0.95f, -0.65f, -0.1f, 0.6f), 2000) << "the settings rows";
  // 0.89 - 0.72 is the header's top when the rows have shrunk, so this box covers header and rows.
  EXPECT_GT(litIn(0.4f, 0.89f - 0.72f, 0.95f, 0.95f), 1000) << "the connections";
  EXPECT_LT(litIn(0.4f, -0.7f, 0.95f, 0.1f), 50) << "nothing above the panel's header";
  host.head.child->alive = 0;
  // The host runs once more to drop the closed child while the connections still exist; only then
  // are the globals put back.
  host.head.update(&host.head);
  ResetNetState(0, 0);
  InMultiplayer = 0;
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  NoRender = savedNoRender;
}

}  // namespace
