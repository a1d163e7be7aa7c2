// The join screen of this test process against the program itself started
// as an invisible dedicated host: the connect, the host's track loaded
// here, the OK, the UDP hello and the game-data check answered, all with
// the host's own handshake.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/program_mode.h"
#include "net/connect_threads.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/individual_packets.h"
#include "net/net_test_support.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/join_game.h"
#include "screens/race_setup.h"
#include "support/dialog_test_support.h"
#include "support/temp_folder.h"
#include "ui/message_dialog.h"
#include "world/world.h"

namespace {

// Forks the host as a child process and makes this process the guest, so the two meet over
// loopback sockets. Both tests call HostListens first, because SetUp returns while the child may
// still be starting. TearDown clears the guest's side before it ends the child.
class E2eJoinOwnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null").c_str()), 0);
    dir.WriteFile("cfg.txt", "Conn To Master 0\n");
    port = net_test::FreePort();
    ASSERT_NE(port, 0);
    pid = fork();
    if (pid == 0) {
      // envp and argv hold bare pointers into these strings, so env and word must live until
      // execve replaces the process. The list becomes the child's whole environment; nothing of
      // the test's own is inherited.
      std::vector<std::string> env = {"DROVENTA_INSTANCE_LOCK=" + dir.path() + "/instance.lock",
                                      "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=" + dir.path(),
                                      "DROVENTA_QUIT_AFTER_FRAMES=20000"};
      // The child leaves through _exit on failure, since returning would run the rest of the test
      // a second time in the copied process. 126 tells a failed folder change from 127, a failed
      // start.
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      // All options travel in one argument and no shell splits it, so the space in the host's name
      // needs no quoting.
      std::string word = "/host=Own Host/ip=127.0.0.1/port=" + std::to_string(port) + "/dedicated=invisible";
      std::vector<char*> argv = {const_cast<char*>(DROVENTA_PROGRAM), word.data(), nullptr};
      std::vector<char*> envp;
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      execve(DROVENTA_PROGRAM, argv.data(), envp.data());
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    BuildCrcTable();  // the game-data checksums as the program computes them
    dialog_test::ResetInterface();
    net_test::ResetNetwork();
    ProgramMode = MODE_NORMAL;
    CommandLineState = CL_NONE;
    NoRender = 1;  // the guest draws nothing, as a headless guest does
    GameClockMs = 1000;
    CfgAddressName = 0;
    std::strcpy(CfgServerIP, "127.0.0.1");
    std::snprintf(CfgServerPort, sizeof CfgServerPort, "%u", port);
    CfgServerPass[0] = 0;
    std::strcpy(PlayerChoice.playerName, "Own Guest");
    base.head = Screen{};
    InitScreen(&base.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
  }
  void TearDown() override {
    // A screen still open is ended through one update of its parent, before the threads,
    // connection and race it may refer to are taken down.
    if (base.head.child) {
      base.head.child->alive = 0;
      base.head.update(&base.head);
    }
    StopConnectThreads(2000);
    SetMultiplayerMode(0);
    net_test::ResetNetwork();
    delete CurrentWorld;
    CurrentWorld = nullptr;
    delete CurrentRace;
    CurrentRace = nullptr;
    ModalDialogOpen = 0;
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      // 5000 polls 2 ms apart give the host about ten seconds to end after SIGTERM. waitpid gives
      // 0 only while the child still runs; once the child is reaped, the check below gets -1 and
      // SIGKILL is not sent.
      for (int i = 0; i < 5000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    dialog_test::EndInterface();
  }
  // Waits until the host listens on its port.
  bool HostListens() {
    // Each try takes a fresh socket and closes it whether or not it connected. With 10 ms between
    // tries, the host has at least thirty seconds to start listening.
    for (int i = 0; i < 3000; ++i) {
      NetSocket s = NetOpenTcp();
      const bool ok = NetConnect(s, net_test::Loopback(port));
      NetCloseSocket(s);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  TempFolder dir;
  uint16_t port = 0;
  // Stays -1 until the fork, and a failed fork gives -1 too. TearDown signals only a positive
  // value, because kill with -1 reaches every process the user may signal.
  pid_t pid = -1;
  dialog_test::HostScreen base;
};

TEST_F(E2eJoinOwnHost, TheHandshakeRunsToTheGameDataCheck) {
  ASSERT_TRUE(HostListens());
  // The probes above are joiners the host drops; let it see them go.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Screen* s = CreateJoinScreen(&base.head, nullptr, nullptr, nullptr, 0);
  OpenChildScreen(&base.head, s);
  JoinScreen* join = CurrentJoinScreen;
  JoinScreenAction(s, 0, 1);
  ASSERT_EQ(join->state, JST_LAN_START);
  int lastState = -1;
  std::string path;
  // Game time moves 20 ms a frame while most frames sleep only 1 ms, so game timeouts can pass
  // sooner than real time suggests. The loop also ends when the join screen closes or opens a
  // child of its own, which counts as a refusal.
  for (int i = 0; i < 200000 && base.head.child == s && !s->child; ++i) {
    GameClockMs += 20;
    dialog_test::Frame(&base.head);
    // Each change of state is noted once, so a failure message shows how far the join came.
    // Starting from -1 gets the first state noted as well.
    if (join->state != lastState) {
      path += std::to_string(join->state) + " ";
      lastState = join->state;
    }
    if (join->checkAnswered) break;
    // The pause gives the host process time to answer; the track loads without it, frame after
    // frame.
    if (join->state != JST_LOAD_TRACK) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(s->child, nullptr) << "refused: " << LastDialogMessage() << " after the states " << path;
  EXPECT_EQ(join->checkAnswered, 1) << "the states " << path;
  EXPECT_EQ(join->state, JST_WAIT_GUEST_INFO) << path;
  ASSERT_NE(CurrentWorld, nullptr);
  EXPECT_STREQ(LoadedTrackName, SelectedTrack) << "the host's track is loaded here";
}

TEST_F(E2eJoinOwnHost, TheJoinReachesTheSession) {
  ASSERT_TRUE(HostListens());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Screen* s = CreateJoinScreen(&base.head, nullptr, nullptr, nullptr, 0);
  OpenChildScreen(&base.head, s);
  JoinScreen* join = CurrentJoinScreen;
  JoinScreenAction(s, 0, 1);
  int lastState = -1;
  std::string path;
  for (int i = 0; i < 200000 && base.head.child == s && !s->child && s->alive; ++i) {
    GameClockMs += 20;
    dialog_test::Frame(&base.head);
    // The frame may have closed the join screen, so this is checked before join is read again.
    if (base.head.child != s || !s->alive) break;
    if (join->state != lastState) {
      path += std::to_string(join->state) + " ";
      lastState = join->state;
    }
    if (join->state != JST_LOAD_TRACK) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The first condition guards the others: s is read only while it is still the base screen's
  // child. A closed join screen is no refusal here, since a successful join leaves it too.
  const bool refused = base.head.child == s && s->alive && s->child;
  EXPECT_FALSE(refused) << "refused: " << LastDialogMessage() << " after the states " << path;
  EXPECT_EQ(InMultiplayer, 1) << path;
  EXPECT_EQ(ServerSide, 0);
  EXPECT_EQ(ConnectionCount, 2) << path;
  EXPECT_EQ(OwnConnection, 1);
  EXPECT_STREQ(JoinedHostName, "Own Host");
}

}  // namespace
