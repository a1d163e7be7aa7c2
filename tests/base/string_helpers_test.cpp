#include "base/string_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/binary_file.h"
#include "support/temp_folder.h"

namespace {

// The bytes of a buffer, terminators included.
std::string Bytes(const char* buffer, int size) { return std::string(buffer, static_cast<size_t>(size)); }

// Writes one field through the given writer into a file and returns the
// file's body after its 8-byte header.
template <typename Write>
std::string WrittenField(Write write) {
  TempFolder dir;
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, "field.bin", "ZOVTST", 0, 247);
  EXPECT_NE(f.file, nullptr);
  write(&f);
  CloseBinaryFile(&f);
  return dir.ReadFile("field.bin").substr(8);
}

}  // namespace

TEST(CopyBounded, CutsToSizeLessOneAndZeroFillsTheRest) {
  struct Case {
    const char* source;
    int size;
    std::string expected;  // all size bytes
  } cases[] = {
      {"0123456789", 8, std::string("0123456\0", 8)},
      {"abc", 8, std::string("abc\0\0\0\0\0", 8)},
      {"abcdefg", 8, std::string("abcdefg\0", 8)},
      {"abc", 1, std::string("\0", 1)},
      {"", 3, std::string("\0\0\0", 3)},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    CopyBounded(buffer, c.source, c.size);
    EXPECT_EQ(Bytes(buffer, c.size), c.expected) << c.source << " into " << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "nothing past the size is written";
  }
  char untouched = '#';
  CopyBounded(&untouched, "abc", 0);
  EXPECT_EQ(untouched, '#');
}

TEST(StripColourCodes, RemovesEachCaretWithTheCharacterAfterIt) {
  struct Case {
    const char* source;
    const char* expected;
  } cases[] = {
      {"^1Hello ^8World", "Hello World"},
      {"^9nine", "nine"},       // any character, not only colour digits
      {"a^^b", "ab"},           // a caret after a caret goes with it
      {"^^1x", "1x"},           // ... leaving the digit as an ordinary character
      {"end^", "end"},          // a caret that ends the text goes alone
      {"^", ""},
      {"plain text", "plain text"},
      {"\xE9t\xE9^3!", "\xE9t\xE9!"},
  };
  for (const Case& c : cases) {
    // The source sits in a buffer of its exact size, so a read past the
    // terminator is caught by the address sanitizer build.
    size_t length = std::strlen(c.source) + 1;
    std::unique_ptr<char[]> source(new char[length]);
    std::memcpy(source.get(), c.source, length);
    char out[32];
    std::memset(out, '#', sizeof out);
    StripColourCodes(out, source.get(), 24);
    EXPECT_STREQ(out, c.expected) << c.source;
    EXPECT_EQ(Bytes(out, 24), std::string(c.expected) + std::string(24 - std::strlen(c.expected), '\0'))
        << "zeros fill the rest of the field";
    EXPECT_EQ(out[24], '#');

    StripColourCodes(source.get());
    EXPECT_STREQ(source.get(), c.expected) << "in place: " << c.source;
  }
}

TEST(StripColourCodes, FullWidthResultIsTheUnterminatedFixedField) {
  char out[8];
  std::memset(out, '#', sizeof out);
  StripColourCodes(out, "^2abc^7defgh", 6);
  EXPECT_EQ(Bytes(out, 8), "abcdef##");

  // The same buffer as source and destination.
  char same[16] = "^1ab^2cd";
  StripColourCodes(same, same, 16);
  EXPECT_EQ(Bytes(same, 5), std::string("abcd\0", 5));

  // A caller that needs a C string passes size - 1 and terminates.
  char text[5];
  StripColourCodes(text, "^3racing", sizeof text - 1);
  text[sizeof text - 1] = 0;
  EXPECT_STREQ(text, "raci");
}

TEST(BinaryTextFields, FixedStringAlwaysEndsWithAZero) {
  EXPECT_EQ(WrittenField([](BinaryFile* f) { WriteFixedString(f, "abc", 6); }), std::string("abc\0\0\0", 6));
  EXPECT_EQ(WrittenField([](BinaryFile* f) { WriteFixedString(f, "abcdefgh", 4); }), std::string("abc\0", 4));
  EXPECT_EQ(WrittenField([](BinaryFile* f) { WriteFixedString(f, "abcdefgh", 1); }), std::string("\0", 1));
  EXPECT_EQ(WrittenField([](BinaryFile* f) { WriteFixedString(f, "abc", 0); }), "");
}

TEST(BinaryTextFields, StrippedStringFillsTheFieldLikeAPlate) {
  // The 8-byte number plate keeps its full width without a terminator.
  EXPECT_EQ(WrittenField([](BinaryFile* f) { WriteStrippedString(f, "^1DRV^7-2026X", 8); }), "DRV-2026");
  EXPECT_EQ(WrittenField([](BinaryFile* f) { WriteStrippedString(f, "^3ab^", 8); }),
            std::string("ab\0\0\0\0\0\0", 8));
  EXPECT_EQ(WrittenField([](BinaryFile* f) {
              WriteStrippedString(f, "^4x", 3);
              WriteByte(f, '|');
            }),
            std::string("x\0\0|", 4));
}

TEST(FileNames, TheNineForbiddenCharacters) {
  for (char c : std::string("\\/:*?\"<>|")) EXPECT_TRUE(IsForbiddenFileChar(c)) << c;
  for (char c : std::string("aZ09 ._-^()[]{}'\xE9\x7F")) EXPECT_FALSE(IsForbiddenFileChar(c)) << c;
  EXPECT_FALSE(IsForbiddenFileChar('\0'));
}

TEST(FileNames, SanitiseRemovesForbiddenCharactersInPlace) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Blue<1>: fast?", "Blue1 fast"},
      {"..\\..\\etc/passwd", "....etcpasswd"},
      {"\\/:*?\"<>|", ""},
      {"", ""},
      {"Caf\xE9 race", "Caf\xE9 race"},
  };
  for (const Case& c : cases) {
    char text[32];
    CopyBounded(text, c.text, sizeof text);
    SanitiseFileName(text);
    EXPECT_STREQ(text, c.expected) << c.text;
  }
}

TEST(AppendFormatted, AddsToTheTextAndStaysTerminatedWhenCut) {
  char text[12] = "lap";
  AppendFormatted(text, sizeof text, " %d/%d", 3, 5);
  EXPECT_STREQ(text, "lap 3/5");
  AppendFormatted(text, sizeof text, " %s", "finished");
  EXPECT_STREQ(text, "lap 3/5 fin");
  AppendFormatted(text, sizeof text, "%s", "more");  // full: unchanged
  EXPECT_STREQ(text, "lap 3/5 fin");
}
