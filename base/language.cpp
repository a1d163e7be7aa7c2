#include "base/language.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "ui/message_list.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "platform/files.h"

LanguageRecord LanguageTable[] = {
#define LANG_TEXT(key, maxLength, english) {#key, maxLength, 0, &TXT_##key, english},
#define LANG_NUMBERED(key, maxLength, number) {#key, maxLength, number, &TXT_##key, ""},
#include "base/language_texts.def"
#undef LANG_NUMBERED
#undef LANG_TEXT
};
const int LANGUAGE_RECORD_COUNT = sizeof LanguageTable / sizeof LanguageTable[0];

NumberedText NumberedTexts[NUMBERED_TEXT_COUNT];

namespace {

// Every key is 11 characters; a shorter or longer one breaks the file form.
constexpr bool KeysHaveElevenCharacters() {
  const char* keys[] = {
#define LANG_TEXT(key, maxLength, english) #key,
#define LANG_NUMBERED(key, maxLength, number) #key,
#include "base/language_texts.def"
#undef LANG_NUMBERED
#undef LANG_TEXT
  };
  for (const char* k : keys) {
    int n = 0;
    while (k[n]) ++n;
    if (n != 11) return false;
  }
  return true;
}
static_assert(KeysHaveElevenCharacters(), "language keys are 11 characters");

constexpr int KEY_LENGTH = 11;
constexpr int MAX_LINE = 127;

char* LoadedBuffer = nullptr;  // the current language file, zero-terminated
size_t LoadedSize = 0;         // its bytes, without the added zero

// The next printf conversion of a format from p on: its length modifier and
// conversion letter (a '*' width or precision counts as an int argument).
// Returns the position after it, or null when no conversion follows.
const char* NextConversion(const char* p, std::string* argument) {
  while (*p) {
    if (*p != '%') {
      ++p;
      continue;
    }
    ++p;
    if (*p == '%') {
      ++p;
      continue;
    }
    argument->clear();
    while (*p && std::strchr("-+ #0'", *p)) ++p;
    while (*p && (std::strchr("0123456789.", *p) || *p == '*')) {
      if (*p == '*') *argument += "*,";
      ++p;
    }
    while (*p && std::strchr("hlLqjzt", *p)) *argument += *p++;
    if (!*p) {
      *argument += '?';  // a lone '%' at the end still takes something
      return p;
    }
    *argument += *p++;
    return p;
  }
  return nullptr;
}

}  // namespace

bool SameFormatArguments(const char* a, const char* b) {
  std::string argA, argB;
  for (;;) {
    const char* nextA = NextConversion(a, &argA);
    const char* nextB = NextConversion(b, &argB);
    if (!nextA || !nextB) return !nextA && !nextB;
    if (argA != argB) return false;
    a = nextA;
    b = nextB;
  }
}

void FreeLanguage() {
  if (!LoadedBuffer) return;
  // A slot left pointing into the freed file would be read by the next
  // message that uses it; such slots go back to their English text.
  for (int i = 0; i < LANGUAGE_RECORD_COUNT; ++i) {
    auto text = reinterpret_cast<uintptr_t>(*LanguageTable[i].slot);
    auto first = reinterpret_cast<uintptr_t>(LoadedBuffer);
    if (text >= first && text <= first + LoadedSize) *LanguageTable[i].slot = LanguageTable[i].english;
  }
  std::free(LoadedBuffer);
  LoadedBuffer = nullptr;
  LoadedSize = 0;
}

void BindLanguageSlots() {
  FreeLanguage();
  for (int i = 0; i < LANGUAGE_RECORD_COUNT; ++i) {
    LanguageRecord& r = LanguageTable[i];
    if (r.english[0] == 0 && r.number < NUMBERED_TEXT_COUNT) {
      // A numbered record (its English is empty in the table until the first
      // binding): the English comes from the numbered table.
      NumberedText& t = NumberedTexts[r.number];
      r.english = NumberedEnglish[r.number];
      t.english = r.english;
      t.record = &r;
      t.slot = r.slot;
    }
    *r.slot = r.english;
  }
}

void LoadLanguage(const char* name) {
  FreeLanguage();
  char safeName[32];
  CopyBounded(safeName, name ? name : "", sizeof safeName);
  SanitiseFileName(safeName);
  if (strcasecmp(safeName, "English") == 0) return;

  char path[64];
  std::snprintf(path, sizeof path, "data\\language\\%s.txt", safeName);
  FILE* f = OpenFile(path, "rb");
  if (!f) {
    AddMessagePair(TXT_3a_cnocolon, path, &Palette[9]);
    return;
  }
  std::string bytes;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
  std::fclose(f);
  LoadedBuffer = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (!LoadedBuffer) return;
  std::memcpy(LoadedBuffer, bytes.data(), bytes.size());
  LoadedBuffer[bytes.size()] = 0;
  LoadedSize = bytes.size();

  char* p = LoadedBuffer;
  for (;;) {
    // Skip the zero bytes and line ends between lines.
    while (*p == '\r' || *p == '\n' || (*p == 0 && p < LoadedBuffer + bytes.size())) ++p;
    if (*p == 0) break;
    char* line = p;
    while (*p && *p != '\r' && *p != '\n') ++p;
    char* lineEnd = p;
    if (*p) *p++ = 0;  // terminate the line; p moves on to the next
    if (lineEnd - line > MAX_LINE) line[MAX_LINE] = 0;
    if (std::strlen(line) <= KEY_LENGTH) continue;
    line[KEY_LENGTH] = 0;
    const char* text = line + KEY_LENGTH + 1;
    for (int i = 0; i < LANGUAGE_RECORD_COUNT; ++i) {
      LanguageRecord& r = LanguageTable[i];
      if (std::strcmp(r.key, line) != 0) continue;
      int length = static_cast<int>(std::strlen(text));
      char message[MESSAGE_TEXT_SIZE];
      if (length >= r.maxLength) {
        std::snprintf(message, sizeof message, TXT_3a_toolongb, r.key, length - r.maxLength + 1);
        AddMessage(message, &Palette[16], -1);
      } else if (!SameFormatArguments(text, r.english)) {
        // Code hands this text to printf with the English text's arguments.
        std::snprintf(message, sizeof message, TXT_3a_fmtmismt, r.key);
        AddMessage(message, &Palette[16], -1);
      } else {
        *r.slot = text;
      }
      break;
    }
  }
}

void WriteEnglishFile() {
  const char* path = "data\\language\\English.txt";
  const char* temporary = "data\\language\\English.txt.tmp";
  FILE* f = OpenFile(temporary, "wt");
  if (!f) {
    AddMessage(TXT_3a_nocreaen, &Palette[9], -1);
    return;
  }
  std::fprintf(f, "English.txt - Generated by Droventa\n\n");
  char message[MESSAGE_TEXT_SIZE];
  for (int i = 0; i < LANGUAGE_RECORD_COUNT; ++i) {
    const LanguageRecord& r = LanguageTable[i];
    const char* english = r.english[0] || r.number == 0 ? r.english : NumberedEnglish[r.number];
    std::fprintf(f, "%s %s\n", r.key, english);
    for (int j = i + 1; j < LANGUAGE_RECORD_COUNT; ++j)
      if (std::strcmp(r.key, LanguageTable[j].key) == 0) AddMessagePair(TXT_3a_duplicat, r.key, &Palette[16]);
    int length = static_cast<int>(std::strlen(english));
    if (length >= r.maxLength) {
      std::snprintf(message, sizeof message, TXT_3a_toolongn, r.key, length - r.maxLength + 1);
      AddMessage(message, &Palette[16], -1);
    }
  }
  bool written = std::ferror(f) == 0;
  written = std::fclose(f) == 0 && written;
  if (!written || !MoveFileReplacing(temporary, path)) {
    DeleteFileA(temporary);
    AddMessage(TXT_3a_nocreaen, &Palette[9], -1);
  }
}

const char* GetNumberedText(int n) {
  if (n < 0 || n >= NUMBERED_TEXT_COUNT) return "";
  const NumberedText& t = NumberedTexts[n];
  return t.slot ? *t.slot : NumberedEnglish[n];
}

const char* GetEnglishNumberedText(int n) {
  if (n < 0 || n >= NUMBERED_TEXT_COUNT) return "";
  return NumberedEnglish[n];
}

const char* LocaliseNumberedText(const char* text) {
  for (int n = 0; n < NUMBERED_TEXT_COUNT; ++n)
    if (std::strcmp(text, NumberedEnglish[n]) == 0) return GetNumberedText(n);
  return text;
}

const char* LocaliseText(const char* text) { return LocaliseNumberedText(text); }
