// Hosting from the program's own screens, as a person does it: the main
// menu's "Multiplayer" row, the multiplayer menu, "Start new game", GO, and
// the lobby of the new game, which guests can reach on the game port.
// Pictures of each screen are written under the build folder.
#include <gtest/gtest.h>

#include <string>

#include "base/game_kind.h"
#include "base/language_texts.h"
#include "net/net_start.h"
#include "net/net_test_support.h"
#include "platform/window.h"
#include "platform/net.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "support/person_rig.h"
#include "in_process_program.h"

namespace {

// Both fixtures hand this to Prepare as the game time of a frame. The waits below count frames, so
// a limit of 250 comes to 250 * 20 = 5000 ms, five seconds of game time, and the 3000 frames
// allowed for a run to one minute.
constexpr int kFrameMs = 20;

class E2eMultiplayerMenu : public InProcessProgram {
 protected:
  void SetUp() override {
    // The same port goes into the settings and into the guest's connection attempt at the end, so
    // the two must not be picked separately.
    port = net_test::FreePort();
    ASSERT_NE(port, 0);
    const std::string settings = "Run Welcome 0\nEditor Options 4\nConn To Master 0\nGame Name Person Host\n"
                                 "Game IP 127.0.0.1\nGame Port " + std::to_string(port) + "\n";
    Prepare(settings.c_str(), kFrameMs);
    setenv("DROVENTA_QUIT_AFTER_FRAMES", "3000", 1);
  }
  void TearDown() override {
    // The environment belongs to the whole test process; a limit left set would carry over into
    // later tests.
    unsetenv("DROVENTA_QUIT_AFTER_FRAMES");
    InProcessProgram::TearDown();
  }
  // Records a failure naming the missing text, then returns false so that the script stops there.
  // After a click, the result is that of the two frames run for it.
  bool ClickWhenShown(PersonRig& r, const char* text) {
    if (!r.WaitFor([text] { return PersonRig::Shown(text) != nullptr; }, 250)) {
      ADD_FAILURE() << "\"" << text << "\" is not shown";
      return false;
    }
    r.Click(text);
    return r.Frames(2);
  }
  uint16_t port = 0;
  PersonRig rig;
};

TEST_F(E2eMultiplayerMenu, APersonStartsANewGameAndReachesTheLobby) {
  // These stay false until their step is reached, so a script that returns early fails the
  // expectations after Run.
  bool rows = false, lobby = false, listening = false;
  rig.Run("", [&](PersonRig& r) {
    // A menu with a child has another screen open on it, so its rows are not yet the ones to
    // click.
    if (!r.WaitFor([] { return CurrentMainMenu && !CurrentMainMenu->head.child; }, 250)) return;
    if (!ClickWhenShown(r, TXT_3a_mpselect)) return;
    rows = PersonRig::Shown(TXT_3a_dispgame) && PersonRig::Shown(TXT_3a_joingame) &&
           PersonRig::Shown(TXT_3a_startnew) && PersonRig::Shown(TXT_3a_finduser) &&
           PersonRig::Shown(TXT_3a_windocon);
    r.Picture("multiplayer_menu");
    r.NextFrame();
    if (!ClickWhenShown(r, TXT_3a_startnew)) return;
    r.Picture("start_new_game");
    r.NextFrame();
    if (!ClickWhenShown(r, TXT_3a_capitlgo)) return;
    // There is no early return here: the picture is taken even when the lobby does not come.
    lobby = r.WaitFor([] { return RaceSetupScreenPtr && InMultiplayer && ServerSide; }, 250);
    r.Frames(5);
    r.Picture("host_lobby");
    r.NextFrame();
    NetSocket guest = NetOpenTcp();
    listening = NetConnect(guest, net_test::Loopback(port)) != 0;
    NetCloseSocket(guest);
  });
  EXPECT_TRUE(rows) << "the multiplayer menu's rows";
  EXPECT_TRUE(lobby) << "GO did not lead into the lobby of a game";
  EXPECT_TRUE(listening) << "nothing listens on the game port";
}

}  // namespace

namespace {

class E2eJoinScreen : public InProcessProgram {
 protected:
  void SetUp() override {
    // The address to be refused is set beforehand, so the script types nothing.
    Prepare("Run Welcome 0\nEditor Options 4\nAddress Name 0\nServer IP 8.8.8.8\nServer Port 63392\n", kFrameMs);
    setenv("DROVENTA_QUIT_AFTER_FRAMES", "3000", 1);
  }
  void TearDown() override {
    unsetenv("DROVENTA_QUIT_AFTER_FRAMES");
    InProcessProgram::TearDown();
  }
  PersonRig rig;
};

TEST_F(E2eJoinScreen, APublicAddressIsRefusedBeforeAnyConnection) {
  bool rows = false, refused = false, stillEditing = false;
  rig.Run("", [&](PersonRig& r) {
    // Unlike ClickWhenShown above, this records no failure itself; the flags checked after Run
    // show it.
    auto click = [&](const char* text) {
      if (!r.WaitFor([text] { return PersonRig::Shown(text) != nullptr; }, 250)) return false;
      r.Click(text);
      return r.Frames(2);
    };
    if (!r.WaitFor([] { return CurrentMainMenu && !CurrentMainMenu->head.child; }, 250)) return;
    if (!click(TXT_3a_mpselect) || !click(TXT_3a_joingame)) return;
    rows = PersonRig::Shown(TXT_3a_hostipad) && PersonRig::Shown(TXT_3a_hostport) &&
           PersonRig::Shown(TXT_3a_hostpass) && PersonRig::Shown(TXT_3a_lan_netw);
    r.Picture("join_game");
    r.NextFrame();
    if (!click(TXT_3a_capitlgo)) return;
    // Fifty frames are one second of game time.
    refused = r.WaitFor([] { return PersonRig::Shown(TXT_3a_vldadreq) != nullptr; }, 50);
    r.Picture("join_game_refused");
    r.NextFrame();
    r.Press(VK_RETURN);
    r.Frames(3);
    // Both halves matter: the row alone would not show that the network stayed unstarted.
    stillEditing = PersonRig::Shown(TXT_3a_hostipad) != nullptr && !NetInitialised;
  });
  EXPECT_TRUE(rows) << "the local network's edit rows";
  EXPECT_TRUE(refused) << "the public address was not refused";
  EXPECT_TRUE(stillEditing) << "after the message the rows are back, and no network was started";
}

}  // namespace
