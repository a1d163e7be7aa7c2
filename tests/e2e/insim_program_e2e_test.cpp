// The program itself, started as an invisible dedicated program with InSim
// on a free port, controlled from outside over loopback UDP.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "net/net_test_support.h"
#include "net/support/insim_client.h"
#include "support/temp_folder.h"

namespace {

using insim_client::Client;
using insim_client::Datagram;
using insim_client::Introduction;
using insim_client::Request;
using insim_client::WithTag;

// The password the settings hold; the controller must give it.
constexpr const char* kAdmin = "Pit Wall";

class E2eInSimProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string command = std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The intro is skipped ("Editor Options" bit 4), so the main menu polls
    // InSim from the first frames.
    dir.WriteFile("cfg.txt", std::string("Editor Options 5\nGame Admin ") + kAdmin + "\n");
    port = net_test::FreePort();
    ASSERT_NE(port, 0);
    pid = fork();
    if (pid == 0) {
      std::string lock = "DROVENTA_INSTANCE_LOCK=" + dir.path() + "/instance.lock";
      std::vector<std::string> env = {lock, "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=" + dir.path(),
                                      "DROVENTA_QUIT_AFTER_FRAMES=4000"};
      std::string word = "/insim=" + std::to_string(port) + "/dedicated=invisible";
      if (chdir(dir.path().c_str()) != 0) _exit(126);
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
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 5000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }

  // Sends the packet until a datagram with the tag comes back to the
  // receiver (the program may still be starting); what came back.
  std::vector<Datagram> Ask(Client& from, const std::vector<uint8_t>& packet, const std::string& tag,
                            Client* receiver = nullptr) {
    Client& to = receiver ? *receiver : from;
    const size_t before = WithTag(to.received, tag).size();
    for (int attempt = 0; attempt < 100; ++attempt) {
      from.Send(packet, port);
      if (net_test::WaitUntil([&] {
            to.Receive();
            return WithTag(to.received, tag).size() > before;
          }, 100))
        break;
    }
    auto all = WithTag(to.received, tag);
    return std::vector<Datagram>(all.begin() + static_cast<long>(before), all.end());
  }
  // Waits until an "MSO" holding the text came back.
  bool LineCameBack(Client& c, const std::string& text) {
    return net_test::WaitUntil([&] {
      c.Receive();
      for (const Datagram& d : WithTag(c.received, "MSO"))
        if (d.Text(4, 128).find(text) != std::string::npos) return true;
      return false;
    }, 5000);
  }

  TempFolder dir;
  uint16_t port = 0;
  pid_t pid = -1;
};

TEST_F(E2eInSimProgram, AControllerWithThePasswordAsksTypesAndIsTheOnlyOneHeard) {
  Client controller;
  ASSERT_TRUE(controller.ok());
  // Until the program answers, the introduction goes again with each version
  // request.
  std::vector<Datagram> version;
  for (int attempt = 0; attempt < 100 && version.empty(); ++attempt) {
    controller.Send(Introduction(0, 0, 0, kAdmin), port);
    controller.Send(Request("VER"), port);
    net_test::WaitUntil([&] {
      controller.Receive();
      return !WithTag(controller.received, "VER").empty();
    }, 100);
    version = WithTag(controller.received, "VER");
  }
  ASSERT_FALSE(version.empty()) << "the program did not answer";
  EXPECT_EQ(version[0].Text(4, 8), "0.3H");
  EXPECT_EQ(version[0].U16(18), 1);

  auto state = Ask(controller, Request("SST"), "STA");
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state[0].bytes.size(), 28u);
  EXPECT_EQ(state[0].U16(8) & 256, 256) << "the main menu is on top";

  // A chat line typed through InSim comes back as a shown line.
  controller.Send(insim_client::TypedLine("hello from the pit wall"), port);
  EXPECT_TRUE(LineCameBack(controller, "hello from the pit wall"));

  // An introduction with a wrong password is ignored: the replies still go
  // to the first controller, not to the new reply port.
  Client other;
  ASSERT_TRUE(other.ok());
  controller.Send(Introduction(other.port(), 0, 0, "pit hall"), port);
  EXPECT_TRUE(LineCameBack(controller, "Admin password does not match"));
  auto again = Ask(controller, Request("VER"), "VER");
  EXPECT_FALSE(again.empty());
  other.Receive();
  EXPECT_TRUE(WithTag(other.received, "VER").empty());

  // A datagram from another address is refused, and said so.
  Client stranger("127.0.0.2");
  ASSERT_TRUE(stranger.ok());
  stranger.Send(insim_client::TypedLine("stranger line"), port);
  EXPECT_TRUE(LineCameBack(controller, "packet from unauthorised IP address"));
  controller.Send(insim_client::TypedLine("own line"), port);
  ASSERT_TRUE(LineCameBack(controller, "own line"));
  for (const Datagram& d : WithTag(controller.received, "MSO"))
    EXPECT_EQ(d.Text(4, 128).find("stranger line"), std::string::npos);
  stranger.Receive();
  EXPECT_TRUE(stranger.received.empty());
}

}  // namespace
