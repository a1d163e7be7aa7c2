// The AI names and the function-key messages, read from the generator's
// files and from small fixtures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"
#include "world/ai_names.h"
#include "world/fkey_messages.h"

namespace {

std::string Header(int version) { return std::string("KVAINM", 6) + '\0' + static_cast<char>(version); }

TEST(NamesAndMessages, GeneratedFilesAreRead) {
  TempFolder dir;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null").c_str()), 0);
  LoadAiNames("data\\misc\\drv.nam");
  LoadFKeyMessages("data\\misc\\fkeys.msg");
  EXPECT_STRNE(AiNames[0], "AI 1");
  EXPECT_STRNE(AiNames[11], "AI 12");
  EXPECT_STRNE(FKeyMessages[0], "");
  EXPECT_STRNE(FKeyMessages[11], "");
}

TEST(NamesAndMessages, MissingFilesKeepTheDefaults) {
  TempFolder dir;
  FKeyMessages[3][0] = 0;
  LoadAiNames("data\\misc\\drv.nam");
  LoadFKeyMessages("data\\misc\\fkeys.msg");
  EXPECT_STREQ(AiNames[0], "AI 1");
  EXPECT_STREQ(AiNames[11], "AI 12");
  EXPECT_STREQ(FKeyMessages[3], "");
}

TEST(NamesAndMessages, OlderNameFilesHoldEightNames) {
  TempFolder dir;
  std::string names;
  for (int i = 0; i < 12; ++i) {
    std::string n = "Driver " + std::to_string(i + 1);
    n.resize(32, '\0');
    names += n;
  }
  dir.WriteFile("old.nam", Header(240) + names);
  LoadAiNames("old.nam");
  EXPECT_STREQ(AiNames[7], "Driver 8");
  EXPECT_STREQ(AiNames[8], "AI 9");
  dir.WriteFile("later.nam", Header(247) + names);
  LoadAiNames("later.nam");
  EXPECT_STREQ(AiNames[0], "AI 1");
}

TEST(NamesAndMessages, FullLengthFieldsStayTerminated) {
  TempFolder dir;
  dir.WriteFile("f.msg", Header(246) + std::string(12 * 64, 'z'));
  LoadFKeyMessages("f.msg");
  EXPECT_EQ(std::string(FKeyMessages[0]), std::string(63, 'z'));
  dir.WriteFile("n.nam", Header(246) + std::string(12 * 32, 'n'));
  LoadAiNames("n.nam");
  EXPECT_EQ(std::string(AiNames[11]), std::string(31, 'n'));
}

}  // namespace
