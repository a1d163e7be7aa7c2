// The dedicated host without graphics, administered at its console window:
// commands typed through the window's key events run as the host's own,
// a password typed there is never shown or logged, the bans of an earlier
// run are loaded and saved again, and "/exit" ends the program in order.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "base/config.h"
#include "net/bans.h"
#include "net/host_console.h"
#include "platform/window.h"
#include "support/person_rig.h"
#include "ui/message_list.h"
#include "in_process_program.h"

namespace {

constexpr int kFrameMs = 20;

bool Shown(const char* text) {
  for (const MessageLine& m : Messages.visible)
    if (m.text[0] && !m.recallOnly && std::strstr(m.text, text)) return true;
  return false;
}

bool AnyLineHolds(const char* text) {
  for (const MessageLine& m : Messages.visible)
    if (std::strstr(m.text, text)) return true;
  for (const MessageLine& m : Messages.history)
    if (std::strstr(m.text, text)) return true;
  return false;
}

class E2eHostConsole : public InProcessProgram {
 protected:
  void SetUp() override {
    Prepare("Run Welcome 0\n", kFrameMs);
    setenv("DROVENTA_QUIT_AFTER_FRAMES", "3000", 1);
  }
  void TearDown() override {
    unsetenv("DROVENTA_QUIT_AFTER_FRAMES");
    InProcessProgram::TearDown();
  }
  // Types the line at the console as a person does, then Enter, and lets
  // the console's gap between two lines pass.
  static void TypeLine(PersonRig& r, const char* line) {
    for (const char* c = line; *c; ++c) {
      const char text[2] = {*c, 0};
      const int key = std::isalnum(static_cast<unsigned char>(*c)) ? std::toupper(static_cast<unsigned char>(*c)) : VK_SPACE;
      r.Press(key, text);
      r.NextFrame();
    }
    r.Press(VK_RETURN);
    r.Frames(40);
  }
  PersonRig rig;
};

TEST_F(E2eHostConsole, TypedCommandsRunAndExitEndsTheHostInOrder) {
  // A ban of an earlier run of the host.
  UserBanCount = 1;
  UserBans[0] = UserBan{"racer42", GetUtcFileTime(), 48, 0};
  ASSERT_EQ(SaveBans(), 1);
  UserBanCount = 0;
  bool active = false, message = false, unknown = false, passwordHidden = true, banned = false;
  std::string commandLineWhileTyping;
  int status = rig.Run("/host=Console Host/dedicated=nogfx", [&](PersonRig& r) {
    active = r.WaitFor([] { return ConsoleActive == 1; }, 50);
    if (!active) return;
    TypeLine(r, "/msg hello everyone");
    message = Shown("hello everyone");
    TypeLine(r, "/nonsense");
    unknown = Shown("Unknown command");
    // A password: the console's line is painted masked, and no message
    // line holds it.
    for (const char* c = "/pass opensesame"; *c; ++c) {
      const char text[2] = {*c, 0};
      r.Press(std::isalnum(static_cast<unsigned char>(*c)) ? std::toupper(static_cast<unsigned char>(*c)) : VK_SPACE,
              text);
      r.NextFrame();
    }
    commandLineWhileTyping = ConsoleCommandLine();
    r.Press(VK_RETURN);
    r.Frames(40);
    passwordHidden = !AnyLineHolds("opensesame");
    banned = IsUserBanned("racer42");
    TypeLine(r, "/exit");
    r.Frames(5);
  });
  EXPECT_TRUE(active) << "the console never started";
  EXPECT_TRUE(message) << "the host's message was not shown";
  EXPECT_TRUE(unknown) << "an unknown command was not refused";
  EXPECT_EQ(commandLineWhileTyping, "/pass opensesame");
  EXPECT_TRUE(passwordHidden) << "the password shows in a message line";
  EXPECT_STREQ(CfgGamePass, "opensesame");
  EXPECT_TRUE(banned) << "the bans were not loaded at start";
  EXPECT_FALSE(rig.leftRunning) << "/exit did not end the program";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folder->ReadFile("deb.log").find("opensesame"), std::string::npos) << "the password was logged";
  const std::string settings = folder->ReadFile("cfg.txt");
  EXPECT_NE(settings.find("Game Pass "), std::string::npos);
  EXPECT_EQ(settings.find("opensesame"), std::string::npos) << "the password is stored in clear";

  // The ban was saved again at the end and is there when the host starts
  // again.
  UserBanCount = 0;
  LoadBans();
  EXPECT_TRUE(IsUserBanned("RACER42"));
}

}  // namespace
