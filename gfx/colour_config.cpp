/*
 * Compares, stores and loads a record of a name and eight colours. Write and Read handle the bare
 * body in the same order: the name, the first group, the second group. Save and Load put that body
 * in a file with the "ZOVCFG" header. Load fills a temporary record and assigns it only at the
 * end, so a failed load leaves the caller's record as it was.
 */
#include "gfx/colour_config.h"

#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/replacing_file.h"

// Load counts on this size as the body's length on disk, so a new member or padding would upset
// its length check.
static_assert(sizeof(ColourConfig) == 48, "ColourConfig is the 48-byte body");

int ColourConfig::Differs(const ColourConfig& other) const {
  // All 16 bytes count, so names that differ only after a terminator are different.
  if (std::memcmp(name, other.name, sizeof name) != 0) return 1;
  for (int i = 0; i < 4; ++i) {
    const Colour* a[2] = {&first[i], &second[i]};
    const Colour* b[2] = {&other.first[i], &other.second[i]};
    for (int j = 0; j < 2; ++j)
      if (a[j]->r != b[j]->r || a[j]->g != b[j]->g || a[j]->b != b[j]->b || a[j]->flags != b[j]->flags)
        return 1;
  }
  return 0;
}

void ColourConfig::Write(BinaryFile* file) const {
  // The extra byte stays 0, so a name that fills all 16 characters still ends when passed on as a
  // string.
  char padded[COLOUR_CONFIG_NAME_SIZE + 1] = {};
  std::memcpy(padded, name, COLOUR_CONFIG_NAME_SIZE);
  WritePaddedString(file, padded, COLOUR_CONFIG_NAME_SIZE);
  for (const Colour& c : first) WriteColour(&c, file);
  for (const Colour& c : second) WriteColour(&c, file);
}

void ColourConfig::Read(BinaryFile* file, int /*version*/) {
  ReadBytes(file, name, COLOUR_CONFIG_NAME_SIZE);
  for (char& ch : name)
    if (ch == '.') ch = 0;
  for (Colour& c : first) ReadColour(&c, file);
  for (Colour& c : second) ReadColour(&c, file);
}

int ColourConfig::Save(const char* path) const {
  ReplacingFile out;
  if (!BeginReplacingFile(&out, nullptr, path, "ZOVCFG", 0, COLOUR_FILE_VERSION)) return 0;
  Write(&out.file);
  return FinishReplacingFile(&out);
}

int ColourConfig::Load(const char* path) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "ZOVCFG", &extra, &version, COLOUR_FILE_VERSION);
  if (!f.file) return 0;
  // A file cut short would read as 255 bytes past its end; refuse it instead.
  long start = std::ftell(f.file);
  std::fseek(f.file, 0, SEEK_END);
  long length = std::ftell(f.file);
  // Goes back to where the header ended, since the body is read from there.
  std::fseek(f.file, start, SEEK_SET);
  // 8 header bytes and 48 of body: 55 bytes are refused, 56 or more accepted, and bytes past the
  // body are ignored.
  if (length < 8 + static_cast<long>(sizeof(ColourConfig))) {
    CloseBinaryFile(&f);
    return 0;
  }
  ColourConfig read;
  read.Read(&f, version);
  CloseBinaryFile(&f);
  *this = read;
  return 1;
}
