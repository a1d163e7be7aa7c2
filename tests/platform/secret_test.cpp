/*
 * Checks the sealing of text under a key file, the creation of owner-only files and the mapping of
 * locale names to language ids. The Secret fixture points the key path into a temporary folder
 * through an environment variable, so ProtectSecret and UnprotectSecret work on a key that belongs
 * to the test. Environment variables are shared by the whole process, so the tests unset or
 * restore those they change.
 */
#include "platform/secret.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/secret_file.h"
#include "platform/user_language.h"
#include "support/temp_folder.h"

namespace {

class Secret : public ::testing::Test {
 protected:
  // setenv copies the value, so the temporary string may end with this statement.
  void SetUp() override { setenv("DROVENTA_SECRET_KEY", (dir.path() + "/cfg/key").c_str(), 1); }
  void TearDown() override { unsetenv("DROVENTA_SECRET_KEY"); }
  TempFolder dir;
};

TEST_F(Secret, SealedTextOpensOnlyUnderItsKeyAndUntouched) {
  std::string hex;
  ASSERT_EQ(ProtectSecret("pass word", &hex), 1);
  EXPECT_EQ(hex.find("pass"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat((dir.path() + "/cfg/key").c_str(), &st), 0);
  // The mask drops the file type bits, leaving only the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  char out[14] = "unchanged";
  ASSERT_EQ(UnprotectSecret(hex.c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "pass word");

  std::string again;
  ASSERT_EQ(ProtectSecret("pass word", &again), 1);
  EXPECT_NE(hex, again);  // a fresh nonce every time

  std::string tampered = hex;
  // The last digit is swapped for another valid hex digit, so the text still decodes and only its
  // content is wrong.
  tampered[tampered.size() - 1] = tampered.back() == '0' ? '1' : '0';
  char kept[14] = "kept";
  // In turn: a changed digit, one byte cut off the end, a start that is not hex, text that is not
  // hex at all, and an empty string.
  for (const std::string& bad : {tampered, hex.substr(0, hex.size() - 2), std::string("zz") + hex.substr(2),
                                 std::string("plain"), std::string()})
    EXPECT_EQ(UnprotectSecret(bad.c_str(), kept, sizeof kept), 0) << bad;
  EXPECT_STREQ(kept, "kept");

  // The untouched text must fail as well once the key path points elsewhere.
  setenv("DROVENTA_SECRET_KEY", (dir.path() + "/other").c_str(), 1);
  EXPECT_EQ(UnprotectSecret(hex.c_str(), kept, sizeof kept), 0);
}

TEST_F(Secret, LongTextIsCutToTheBuffer) {
  std::string hex;
  ASSERT_EQ(ProtectSecret("abcdefghijklmnopqrstuvwxyz", &hex), 1);
  // Fourteen bytes hold 13 letters and the terminator, so the text ends at m; the cut still counts
  // as success.
  char out[14];
  ASSERT_EQ(UnprotectSecret(hex.c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "abcdefghijklm");
}

TEST_F(Secret, KeyFileOfTheWrongSizeIsRefused) {
  // Five bytes instead of the 32 of a key. The call must fail and also clear the old content of
  // hex.
  dir.WriteFile("cfg/key", "short");
  std::string hex = "x";
  EXPECT_EQ(ProtectSecret("pw", &hex), 0);
  EXPECT_EQ(hex, "");
}

TEST_F(Secret, KeyPathFollowsTheEnvironment) {
  EXPECT_EQ(SecretKeyPath(), dir.path() + "/cfg/key");
  unsetenv("DROVENTA_SECRET_KEY");
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because the setenv below may invalidate the pointer from getenv;
  // afterwards xdg is only compared with null.
  std::string saved = xdg ? xdg : "";
  setenv("XDG_CONFIG_HOME", "/somewhere", 1);
  EXPECT_EQ(SecretKeyPath(), "/somewhere/droventa/secret.key");
  unsetenv("XDG_CONFIG_HOME");
  if (home.size() && home[0] == '/') {
    EXPECT_EQ(SecretKeyPath(), home + "/.config/droventa/secret.key");
  }
  if (xdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(PrivateFile, IsCreatedForItsOwnerOnly) {
  TempFolder dir;
  // One file exists already with wider permissions and old content: both must be replaced, not
  // just set for new files.
  dir.WriteFile("open.txt", "old");
  ::chmod((dir.path() + "/open.txt").c_str(), 0644);
  for (const char* name : {"new.txt", "open.txt"}) {
    // The name is relative while the checks look under dir.path(), so this relies on the temporary
    // folder being the working directory.
    FILE* f = CreatePrivateFile(name);
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    struct stat st;
    ASSERT_EQ(::stat((dir.path() + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    EXPECT_EQ(dir.ReadFile(name), "x");
  }
}

TEST(UserLanguage, LocaleNamesGiveWindowsPrimaryLanguages) {
  // Only the language part counts: the country, the encoding and a suffix such as @euro are
  // ignored. Names without a known language give 0.
  struct Case {
    const char* locale;
    int id;
  } cases[] = {{"de_DE.UTF-8", 7}, {"pt_BR", 22}, {"fr", 12},      {"fi_FI@euro", 11}, {"nb_NO.UTF-8", 20},
               {"nl_BE", 19},      {"ca_ES", 3},  {"tr_TR", 31},   {"es_AR", 10},      {"it_CH", 16},
               {"en_GB", 9},       {"C", 0},      {"POSIX", 0},    {"xx_YY", 0},       {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale;
  // LC_ALL outranks LANG and the other locale variables, so the result does not depend on the
  // machine's own settings.
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  EXPECT_EQ(GetUserDefaultLangID(), 16);
  unsetenv("LC_ALL");
}

}  // namespace
