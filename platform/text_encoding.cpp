/*
 * Converts between Windows-1252 and UTF-8 one character at a time, by way of the Unicode code
 * point. The kHigh table serves both directions: decoding indexes it by byte, encoding searches it
 * for the code point. Bytes outside 0x80 to 0x9F equal their code points and need no table.
 */
#include "platform/text_encoding.h"

#include <cstdint>

namespace {

// Unicode code points of 0x80..0x9F in Windows-1252.
const uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes, enough for code points up to 0xFFFF: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// 0x20AC stands at index 0 of the table and gives 0x80.
int CodeFor(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    uint32_t cp = c;
    if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToCp1252(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = c;
    size_t len = 1;
    // A lead byte with too little text behind it fails these tests and is taken alone, with its
    // own value.
    if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) {
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < text.size()) {
      cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      len = 3;
    } else if (c >= 0xF0 && i + 3 < text.size()) {
      cp = 0x10000;  // outside Windows-1252 whatever it is
      // Skips the whole sequence, so it becomes a single '?'.
      len = 4;
    }
    out += static_cast<char>(CodeFor(cp));
    i += len;
  }
  return out;
}
