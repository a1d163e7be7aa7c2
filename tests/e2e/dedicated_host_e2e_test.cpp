// The program started as an invisible dedicated host from the command line:
// intro, main menu, multiplayer menu and the start new game screen with GO
// pressed at once bring it into the lobby of a new game, listening for
// guests on the address and port the command line gave.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/net_test_support.h"
#include "platform/net.h"
#include "support/temp_folder.h"

namespace {

class E2eDedicatedHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string command = std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    dir.WriteFile("cfg.txt", "Conn To Master 0\n");
    port = net_test::FreePort();
    ASSERT_NE(port, 0);
  }
  void Launch(const std::string& line) {
    pid = fork();
    if (pid == 0) {
      std::vector<std::string> env = {"DROVENTA_INSTANCE_LOCK=" + dir.path() + "/instance.lock",
                                      "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=" + dir.path(),
                                      "DROVENTA_QUIT_AFTER_FRAMES=20000"};
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      std::string word = line;
      std::vector<char*> argv = {const_cast<char*>(DROVENTA_PROGRAM), word.data(), nullptr};
      std::vector<char*> envp;
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      execve(DROVENTA_PROGRAM, argv.data(), envp.data());
      _exit(127);
    }
    ASSERT_GT(pid, 0);
  }
  void TearDown() override {
    if (pid > 0 && !Ended()) {
      kill(pid, SIGTERM);
      for (int i = 0; i < 5000 && !Ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (!Ended()) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    if (HasFailure()) {
      std::ifstream log(dir.path() + "/deb.log");
      std::stringstream text;
      text << log.rdbuf();
      std::cerr << "deb.log of the host:\n" << text.str() << "\n";
    }
  }
  bool Ended() {
    if (exited) return true;
    exited = waitpid(pid, &status, WNOHANG) == pid;
    return exited;
  }
  // Connects a TCP socket to the host's port; 1 once it was accepted by
  // the listening socket, 0 when the program ended or never listened.
  bool ConnectToHost(NetSocket* out) {
    for (int attempt = 0; attempt < 3000 && !Ended(); ++attempt) {
      NetSocket s = NetOpenTcp();
      if (NetConnect(s, net_test::Loopback(port))) {
        *out = s;
        return true;
      }
      NetCloseSocket(s);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string StatusFile() const { return dir.path() + "/host" + std::to_string(port) + ".txt"; }

  TempFolder dir;
  uint16_t port = 0;
  pid_t pid = -1;
  int status = 0;
  bool exited = false;
};

TEST_F(E2eDedicatedHost, TheCommandLineLeadsIntoTheLobbyListeningOnTheGivenPort) {
  Launch("/host=Test Host/ip=127.0.0.1/port=" + std::to_string(port) + "/dedicated=invisible");
  NetSocket guest = NO_SOCKET;
  ASSERT_TRUE(ConnectToHost(&guest)) << "nothing listened on port " << port;
  NetCloseSocket(guest);
  // Entering the game wrote the host's status file, naming the game.
  std::string text;
  for (int i = 0; i < 3000 && text.find("Test Host") == std::string::npos; ++i) {
    std::ifstream in(StatusFile());
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    if (text.find("Test Host") == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(text.find("Test Host"), std::string::npos) << text;
  EXPECT_FALSE(Ended()) << "the host ended by itself";
  // The host ends in order on SIGTERM.
  kill(pid, SIGTERM);
  for (int i = 0; i < 10000 && !Ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
}

TEST_F(E2eDedicatedHost, APortAlreadyInUseKeepsTheHostOutOfTheGame) {
  // Something else listens on the port already: the host cannot open its
  // server socket and stays on the start screen, writing no status file.
  NetSocket other = NetOpenTcp();
  ASSERT_TRUE(NetBind(other, net_test::Loopback(port)));
  ASSERT_TRUE(NetListen(other, 1));
  Launch("/host=Test Host/ip=127.0.0.1/port=" + std::to_string(port) + "/dedicated=invisible");
  // The host logs its refusal; until then it is starting.
  bool refused = false;
  for (int i = 0; i < 3000 && !refused && !Ended(); ++i) {
    std::ifstream log(dir.path() + "/deb.log");
    std::stringstream text;
    text << log.rdbuf();
    refused = text.str().find("bind") != std::string::npos;
    if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(refused);
  EXPECT_FALSE(std::filesystem::exists(StatusFile()));
  NetCloseSocket(other);
}

}  // namespace
