#include "base/string_helpers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/binary_file.h"

namespace {

// Calls put(c) for each character of the text without its colour codes and
// returns how many were given, stopping after limit characters.
template <typename Put>
int ForEachStrippedChar(const char* text, int limit, Put put) {
  int n = 0;
  for (const char* c = text; *c && n < limit; ++c) {
    if (*c == '^') {
      if (!c[1]) break;  // a caret that ends the text goes alone
      ++c;               // the caret and the character after it
      continue;
    }
    put(n++, *c);
  }
  return n;
}

}  // namespace

void CopyBounded(char* destination, const char* source, int size) {
  if (size <= 0) return;
  int n = 0;
  while (n < size - 1 && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  std::memset(destination + n, 0, static_cast<size_t>(size - n));
}

void WriteFixedString(BinaryFile* file, const char* text, int size) {
  if (size <= 0) return;
  int n = 0;
  for (; n < size - 1 && text[n]; ++n) WriteByte(file, static_cast<unsigned char>(text[n]));
  for (; n < size; ++n) WriteByte(file, 0);
}

void StripColourCodes(char* destination, const char* source, int size) {
  if (size <= 0) return;
  // The write position never passes the read position, so the same buffer
  // may be both.
  int n = ForEachStrippedChar(source, size, [&](int i, char c) { destination[i] = c; });
  std::memset(destination + n, 0, static_cast<size_t>(size - n));
}

void StripColourCodes(char* text) {
  int n = ForEachStrippedChar(text, static_cast<int>(std::strlen(text)), [&](int i, char c) { text[i] = c; });
  text[n] = 0;
}

void WriteStrippedString(BinaryFile* file, const char* text, int size) {
  if (size <= 0) return;
  int n = ForEachStrippedChar(text, size, [&](int, char c) { WriteByte(file, static_cast<unsigned char>(c)); });
  for (; n < size; ++n) WriteByte(file, 0);
}

bool IsForbiddenFileChar(char c) {
  return c != 0 && std::strchr("\\/:*?\"<>|", c) != nullptr;
}

void SanitiseFileName(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (!IsForbiddenFileChar(*in)) *out++ = *in;
  *out = 0;
}

void AppendFormatted(char* buffer, int size, const char* format, ...) {
  if (buffer == nullptr || size <= 0) return;
  const size_t used = std::strlen(buffer);
  if (used + 1 >= static_cast<size_t>(size)) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer + used, static_cast<size_t>(size) - used, format, args);
  va_end(args);
}
