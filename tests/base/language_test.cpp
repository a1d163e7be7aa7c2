#include "base/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/message_list.h"
#include "support/temp_folder.h"

namespace {

const LanguageRecord* FindRecord(const char* key) {
  for (int i = 0; i < LANGUAGE_RECORD_COUNT; ++i)
    if (std::strcmp(LanguageTable[i].key, key) == 0) return &LanguageTable[i];
  return nullptr;
}

std::string LastMessage() {
  if (Messages.count == 0) return "";
  return Messages.visible[Messages.count - 1].text;
}

// Each test starts from English with an empty message list and a data folder.
class Language : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    ClearMessages();
    Messages.count = 0;
  }
  void TearDown() override { BindLanguageSlots(); }
  void WriteLanguage(const std::string& name, const std::string& bytes) {
    dir.WriteFile("data/language/" + name + ".txt", bytes);
  }
  TempFolder dir;
};

TEST_F(Language, BindingPointsEverySlotAtEnglishAndLinksTheNumberedTexts) {
  for (int i = 0; i < LANGUAGE_RECORD_COUNT; ++i) {
    const LanguageRecord& r = LanguageTable[i];
    ASSERT_EQ(std::strlen(r.key), 11u) << r.key;
    EXPECT_EQ(*r.slot, r.english) << r.key;
    EXPECT_LT(std::strlen(r.english), r.maxLength) << r.key;
  }
  for (int n = 0; n < NUMBERED_TEXT_COUNT; ++n) {
    ASSERT_NE(NumberedTexts[n].record, nullptr) << n;
    EXPECT_EQ(NumberedTexts[n].record->number, n);
    EXPECT_STREQ(NumberedTexts[n].record->english, GetEnglishNumberedText(n));
    EXPECT_STREQ(GetNumberedText(n), GetEnglishNumberedText(n));
  }
  EXPECT_STREQ(GetEnglishNumberedText(29), "Name is already used");
  EXPECT_STREQ(GetEnglishNumberedText(33), "This command needs a parameter");
  EXPECT_STREQ(TXT_3b_reqparam, "This command needs a parameter");
  EXPECT_STREQ(GetNumberedText(48), "");
  EXPECT_STREQ(GetNumberedText(-1), "");
}

TEST_F(Language, FileLinesAreAcceptedByTheirRules) {
  // 3a_cnocolon has a maximum of 32: texts of 31 characters fit, 32 do not.
  std::string fits(31, 'a');
  std::string tooLong(32, 'b');
  WriteLanguage("Test",
                "Test language\r\n"
                "3A_CNOCOLON case differs\n"               // ignored: keys match exactly
                "3a_filenohc " + fits + "\r\n"             // accepted at one below the maximum
                "3a_nocrtfil " + tooLong + "\n\n\r"        // refused with an excess of 1
                "short\n"                                  // 11 characters or fewer: ignored
                "3a_hostfull Hôte complet\r"               // a numbered text
                "unknown_key some text\n"                  // a key no record has
                "3a_latervfl Neuer\n");                    // last line of a mixed file
  LoadLanguage("Test");
  EXPECT_STREQ(TXT_3a_cnocolon, "Could not open file :");
  EXPECT_EQ(std::string(TXT_3a_filenohc), fits);
  EXPECT_STREQ(TXT_3a_nocrtfil, "Could not create file :");
  EXPECT_STREQ(TXT_3a_latervfl, "Neuer");
  EXPECT_STREQ(GetNumberedText(0), "Hôte complet");
  ASSERT_EQ(Messages.count, 1);
  EXPECT_EQ(LastMessage(), "Too long : 3a_nocrtfil (by 1)");
}

TEST_F(Language, LongLinesAreCutAt127Characters) {
  // A 200-character line keeps its first 127: the text after the key is 115
  // characters, which the excess in the refusal shows (maximum 48).
  std::string text(188, 'x');
  WriteLanguage("Cut", "3a_latervfl " + text + "\n3a_filenohc next line\n");
  LoadLanguage("Cut");
  EXPECT_STREQ(TXT_3a_latervfl, "File was created by a later version :");
  EXPECT_EQ(LastMessage(), "Too long : 3a_latervfl (by 68)");  // 115 - 48 + 1
  EXPECT_STREQ(TXT_3a_filenohc, "next line");
}

TEST_F(Language, FormatConversionsMustMatchTheEnglishText) {
  WriteLanguage("Fmt",
                "3c_partlong Parameter %d ist zu lang\n"  // same conversions: accepted
                "3c_parinval Parameter %s ist falsch\n"   // %s for %d: refused
                "3c_cfgnofnd Keine Datei %s %n\n"         // an extra conversion: refused
                "3a_cnocolon Datei 100%% fehlt :\n"       // %% takes no argument: accepted
                "3a_filenohc Kopf %d falsch\n");          // English has no conversion
  LoadLanguage("Fmt");
  EXPECT_STREQ(TXT_3c_partlong, "Parameter %d ist zu lang");
  EXPECT_STREQ(TXT_3c_parinval, "Parameter %d is invalid");
  EXPECT_STREQ(TXT_3c_cfgnofnd, "Config file not found : %s");
  EXPECT_STREQ(TXT_3a_cnocolon, "Datei 100%% fehlt :");
  EXPECT_STREQ(TXT_3a_filenohc, "File failed header check :");
  EXPECT_EQ(Messages.count, 3);
  EXPECT_EQ(LastMessage(), "Format differs from English : 3a_filenohc");
}

TEST_F(Language, SameFormatArgumentsComparesTheArgumentList) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"no conversions", "keine", true},
      {"%d laps", "%3d Runden", true},
      {"%-8s %.2f", "%s %5.1f", true},
      {"%d %s", "%s %d", false},
      {"%d", "%ld", false},
      {"%*d", "%d", false},
      {"100%%", "100%", false},
      {"%s", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFormatArguments(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(Language, EnglishAndMissingFiles) {
  WriteLanguage("Partial", "3a_cnocolon Datei fehlt :\n");
  LoadLanguage("Partial");
  ASSERT_STREQ(TXT_3a_cnocolon, "Datei fehlt :");
  // "english" in any case frees the loaded file and loads nothing; the caller
  // binds again before it, as a language change does.
  BindLanguageSlots();
  LoadLanguage("english");
  EXPECT_STREQ(TXT_3a_cnocolon, "Could not open file :");
  EXPECT_EQ(Messages.count, 0);

  LoadLanguage("Missing");
  EXPECT_EQ(LastMessage(), "Could not open file : data\\language\\Missing.txt");
  EXPECT_STREQ(TXT_3a_cnocolon, "Could not open file :");
}

TEST_F(Language, NameIsClearedOfPathCharactersAndCut) {
  WriteLanguage("..upDeutsch", "3a_cnocolon Datei fehlt :\n");
  LoadLanguage("..\\up/Deutsch");  // no way out of the language folder
  EXPECT_STREQ(TXT_3a_cnocolon, "Datei fehlt :");

  std::string longName(40, 'n');
  LoadLanguage(longName.c_str());
  EXPECT_EQ(LastMessage(), "Could not open file : data\\language\\" + std::string(31, 'n') + ".txt");
}

TEST_F(Language, NumberedTextsAreLocalisedByTheirEnglishWording) {
  WriteLanguage("Num", "3a_nameused Name ist schon vergeben\n");
  LoadLanguage("Num");
  EXPECT_STREQ(GetEnglishNumberedText(29), "Name is already used");
  EXPECT_STREQ(GetNumberedText(29), "Name ist schon vergeben");
  EXPECT_STREQ(TXT_3a_nameused, "Name ist schon vergeben");
  EXPECT_STREQ(LocaliseNumberedText("Name is already used"), "Name ist schon vergeben");
  EXPECT_STREQ(LocaliseText("Name is already used"), "Name ist schon vergeben");
  const char* other = "Name is already used!";
  EXPECT_EQ(LocaliseNumberedText(other), other);
  EXPECT_STREQ(LocaliseNumberedText("Race is full"), "Race is full");  // untranslated
}

TEST_F(Language, EnglishFileListsEveryRecordAndLoadsBackUnchanged) {
  dir.WriteFile("data/language/.keep", "");
  WriteEnglishFile();
  std::string file = dir.ReadFile("data/language/English.txt");
  ASSERT_EQ(file.rfind("English.txt - Generated by Droventa\n\n", 0), 0u);
  EXPECT_NE(file.find("\n3a_cnocolon Could not open file :\n"), std::string::npos);
  EXPECT_NE(file.find("\n3a_hostfull Host is full\n"), std::string::npos);
  int lines = 0;
  for (char c : file) lines += c == '\n';
  EXPECT_EQ(lines, LANGUAGE_RECORD_COUNT + 2);
  EXPECT_EQ(Messages.count, 0);  // the table has no duplicates and no long texts

  // Loaded under another name, the reference file changes no text.
  dir.WriteFile("data/language/Copy.txt", file);
  LoadLanguage("Copy");
  for (int i = 0; i < LANGUAGE_RECORD_COUNT; ++i)
    EXPECT_STREQ(*LanguageTable[i].slot, LanguageTable[i].english) << LanguageTable[i].key;
  EXPECT_EQ(Messages.count, 0);
  EXPECT_NE(FindRecord("3c_lapsnmob"), nullptr);
}

TEST_F(Language, EnglishFileThatCannotBeCreatedSaysSo) {
  WriteEnglishFile();  // no data\language folder
  EXPECT_EQ(LastMessage(), "Could not create English file");
}

}  // namespace

namespace {

TEST(SampleLanguage, GeneratedGermanFileLoadsWithoutComplaint) {
  TempFolder dir;
  std::string command = std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  BindLanguageSlots();
  Messages.count = 0;
  LoadLanguage("Deutsch");
  EXPECT_EQ(Messages.count, 0) << (Messages.count ? Messages.visible[0].text : "");
  EXPECT_STREQ(TXT_3a_cnocolon, "Datei nicht ge\xF6" "ffnet :");
  EXPECT_STREQ(GetNumberedText(29), "Name ist schon vergeben");
  EXPECT_STREQ(TXT_3c_unkstart, "Unknown start option");  // not translated: English stays
  FreeLanguage();
  EXPECT_STREQ(TXT_3a_cnocolon, "Could not open file :");
}

}  // namespace
