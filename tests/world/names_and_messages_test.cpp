// The AI names and the function-key messages: the generator's files, the
// defaults, the older name formats, over-long fields and the round trip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/temp_folder.h"
#include "world/ai_names.h"
#include "ui/fkey_messages.h"

namespace {

// The version is the eighth byte of the header, so 240 is stored as 0xF0. The NUL is appended as a
// char of its own, since building from a plain literal would stop at it.
std::string Header(int version) { return std::string("KVAINM", 6) + '\0' + static_cast<char>(version); }

// Gives exactly size bytes. Text that fills the field leaves no terminator: 30 letters in a
// 24-byte field become 24 letters and no NUL.
std::string Field(const std::string& text, size_t size) {
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}

// One 36-byte entry of a current names file.
std::string Entry(const std::string& name, const std::string& plate, char figure) {
  return Field(name, 24) + Field(plate, 8) + figure + std::string("\x07\x08\x09", 3);
}

TEST(NamesAndMessages, GeneratedFilesAreRead) {
  TempFolder dir;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null").c_str()), 0);
  LoadAiNames("data\\misc\\drv.nam");
  LoadFKeyMessages("data\\misc\\fkeys.msg");
  EXPECT_STREQ(AiNames[0].name, "Ada Brenner");
  EXPECT_STREQ(AiNames[11].name, "Kai Ostrand");
  // Compared over a fixed length, because a plate may use all its 8 bytes and then has no
  // terminator.
  EXPECT_EQ(std::string(AiNames[1].plate, 6), "KELL 2");
  EXPECT_EQ(AiNames[0].figure, 1);
  EXPECT_EQ(AiNames[1].figure, 0);
  EXPECT_STRNE(FKeyMessages[0], "");
  EXPECT_STRNE(FKeyMessages[11], "");
}

TEST(NamesAndMessages, MissingFilesGiveTheDefaults) {
  TempFolder dir;
  // Stale text in a slot whose default is empty shows that the defaults overwrite it.
  std::strcpy(FKeyMessages[6], "left over");
  LoadAiNames("data\\misc\\drv.nam");
  LoadFKeyMessages("data\\misc\\fkeys.msg");
  EXPECT_STREQ(AiNames[0].name, "AI 1");
  EXPECT_STREQ(AiNames[11].name, "AI 12");
  EXPECT_EQ(std::string(AiNames[11].plate, 5), std::string("AI 12", 5));
  EXPECT_STREQ(FKeyMessages[0], ":)");
  EXPECT_STREQ(FKeyMessages[1], ":-)");
  EXPECT_STREQ(FKeyMessages[2], "good pass");
  EXPECT_STREQ(FKeyMessages[3], "good race");
  EXPECT_STREQ(FKeyMessages[6], "");
}

TEST(NamesAndMessages, OlderNameFilesHoldEightNamesAndNoFigures) {
  TempFolder dir;
  std::string names, withFigures;
  for (int i = 0; i < 12; ++i) {
    // Without the figure and kept bytes an entry is 32 bytes, so the eighth name starts at 8 + 7 x
    // 32 = 232, against 8 + 7 x 36 = 260 with them.
    names += Field("Driver " + std::to_string(i + 1), 32);
    withFigures += Entry("Driver " + std::to_string(i + 1), "P", 1);
  }
  dir.WriteFile("old.nam", Header(240) + withFigures);
  LoadAiNames("old.nam");
  EXPECT_STREQ(AiNames[7].name, "Driver 8");
  // The file does hold a ninth entry, but at version 240 only eight are taken and the default
  // stays.
  EXPECT_STREQ(AiNames[8].name, "AI 9");
  EXPECT_EQ(AiNames[7].figure, 1);
  // Below 236 the entries have no figure and kept bytes.
  dir.WriteFile("plain.nam", Header(235) + names);
  LoadAiNames("plain.nam");
  EXPECT_STREQ(AiNames[7].name, "Driver 8");
  // The load before left figure 1 here, so the zero shows that this load clears it.
  EXPECT_EQ(AiNames[7].figure, 0);
  // Below 223 the plate comes from the name.
  dir.WriteFile("older.nam", Header(222) + names);
  LoadAiNames("older.nam");
  EXPECT_EQ(std::string(AiNames[0].plate, 8), "DRIVER 1");
  dir.WriteFile("later.nam", Header(247) + names);
  LoadAiNames("later.nam");
  EXPECT_STREQ(AiNames[0].name, "AI 1") << "a file of a later version is refused";
}

TEST(NamesAndMessages, CountsAboveTwelveAndLongNamesAreHeldIn) {
  TempFolder dir;
  // A 4-byte little-endian count of 32, past the 12 names the table is tested to hold. The
  // explicit length keeps the zero bytes.
  std::string body = std::string("\x20\0\0\0", 4);
  for (int i = 0; i < 32; ++i) body += Entry(std::string(30, static_cast<char>('a' + i % 26)), "PLATE", 2);
  dir.WriteFile("many.nam", Header(246) + body);
  LoadAiNames("many.nam");
  // Entry 11 is made of 'a' + 11 = 'l'. Its 24 stored letters have no terminator, so the last one
  // gives way to it.
  EXPECT_EQ(std::string(AiNames[11].name), std::string(23, 'l')) << "cut to 23 characters";
  EXPECT_EQ(AiNames[11].figure, 1) << "any nonzero figure byte is a woman";
  EXPECT_EQ(AiNames[11].kept[2], 9);
  // A file cut short keeps the defaults of the entries it lacks.
  dir.WriteFile("short.nam", Header(246) + std::string("\x0c\0\0\0", 4) + Entry("Solo", "SOLO", 0));
  LoadAiNames("short.nam");
  EXPECT_STREQ(AiNames[0].name, "Solo");
  EXPECT_STREQ(AiNames[1].name, "AI 2");
}

TEST(NamesAndMessages, BothFilesRoundTrip) {
  TempFolder dir;
  SetDefaultAiNames();
  std::strcpy(AiNames[4].name, "Round Trip");
  // Must follow the copy, since the plate is made from the name: upper case, cut to 8 characters.
  MakeAiPlate(&AiNames[4]);
  AiNames[4].figure = 1;
  AiNames[4].kept[0] = 5;
  SaveAiNames("names.nam");
  SetDefaultFKeyMessages();
  std::memset(FKeyMessages[9], 'q', FKEY_MESSAGE_SIZE - 1);
  SaveFKeyMessages("keys.msg");
  // Both tables are reset so that the changed values can only come back from the files.
  SetDefaultAiNames();
  std::memset(FKeyMessages, 0, sizeof FKeyMessages);
  LoadAiNames("names.nam");
  LoadFKeyMessages("keys.msg");
  EXPECT_STREQ(AiNames[4].name, "Round Trip");
  EXPECT_EQ(std::string(AiNames[4].plate, 8), "ROUND TR");
  EXPECT_EQ(AiNames[4].figure, 1);
  EXPECT_EQ(AiNames[4].kept[0], 5);
  EXPECT_STREQ(FKeyMessages[2], "good pass");
  EXPECT_EQ(std::string(FKeyMessages[9]), std::string(63, 'q'));
  // The names file has a 4-byte count before its entries, 444 bytes in all; the message file goes
  // straight from header to fields, 776 bytes.
  EXPECT_EQ(dir.ReadFile("names.nam").size(), 8u + 4u + 12u * 36u);
  EXPECT_EQ(dir.ReadFile("keys.msg").size(), 8u + 12u * 64u);
}

TEST(NamesAndMessages, FullLengthMessageFieldsStayTerminated) {
  TempFolder dir;
  // Each 64-byte field is all letters, so the loader has to give up the last one for the
  // terminator.
  dir.WriteFile("f.msg", Header(246) + std::string(12 * 64, 'z'));
  LoadFKeyMessages("f.msg");
  EXPECT_EQ(std::string(FKeyMessages[0]), std::string(63, 'z'));
}

}  // namespace
