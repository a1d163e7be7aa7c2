/*
 * Saves the lateral and rubber values of the slots on the world's rubberPath and loads them back
 * in a later session. Both World methods take the file name from MakePathRubberFileName, which
 * cleans the track and configuration names through StripName, so a save and a load under the same
 * selection meet at one file. Both do nothing for configuration 0 or without a rubberPath.
 */
#include "world/path_rubber.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "platform/files.h"
#include "world/world.h"

namespace {

// A node takes 24 bytes, so a path of 500 nodes needs 12000 bytes after the count.
constexpr int SLOT_PAIR_BYTES = 3 * 2 * 4;  // one node's three slot pairs

void ResetRubber(TrackPath* path) {
  for (int i = 0; i < path->nodeCount; ++i) path->nodes[i].ResetSlots();
}

}  // namespace

bool IsNameChar(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c); }

// strchr also finds the terminating zero, so 0 is ruled out first.
bool IsVowel(int c) { return c != 0 && std::strchr("AEIOUaeiou", c) != nullptr; }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// With both drops "Lake 2" becomes "Lk", with only the vowels dropped "Lk2". A null text gives an
// empty name.
void StripName(char* out, int size, const char* text, int dropVowels, int dropDigits) {
  if (size <= 0) return;
  int n = 0;
  for (const char* p = text; p && *p && n < size - 1; ++p) {
    int c = static_cast<unsigned char>(*p);
    if (!IsNameChar(c) || (dropVowels && IsVowel(c)) || (dropDigits && IsDigit(c))) continue;
    out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
}

void MakePathRubberFileName(char* out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  World* w = CurrentWorld;
  if (!w) return;
  char track[32];
  char config[16];
  StripName(track, sizeof track, w->trackName, 1, 1);
  StripName(config, sizeof config, w->GetConfigName(), 1, 0);
  std::snprintf(out, static_cast<size_t>(size), "data\\knw\\%s_%s%s.trs", track, config, w->reversed ? "_REV" : "");
}

void World::LoadPathRubber() {
  if (config == 0 || !rubberPath) return;
  char name[PATH_RUBBER_NAME_SIZE];
  MakePathRubberFileName(name, sizeof name);
  BinaryFile f;
  int extra = 0;
  int fileVersion = 0;
  OpenBinaryFile(&f, nullptr, name, "KVTRST", &extra, &fileVersion, PATH_RUBBER_VERSION);
  // Without an open file the slots keep their present values.
  if (!f.file) return;
  int32_t count = ReadInt(&f);
  // A count that differs from the path's, or a file cut short of it, means
  // the values no longer fit this path: the rubber starts afresh.
  if (count == rubberPath->nodeCount && BytesLeft(&f) >= static_cast<long>(count) * SLOT_PAIR_BYTES) {
    for (int i = 0; i < count; ++i) {
      for (PathSlot& s : rubberPath->nodes[i].slots) {
        s.lateral = ReadFloat(&f);
        s.rubber = ReadFloat(&f);
      }
    }
  } else {
    AddSystemMessage(TXT_3a_pthinfch);
    ResetRubber(rubberPath);
  }
  CloseBinaryFile(&f);
}

void World::SavePathRubber() {
  if (config == 0 || !rubberPath) return;
  char name[PATH_RUBBER_NAME_SIZE];
  MakePathRubberFileName(name, sizeof name);
  // Written beside the file and renamed over it, so that a failed write
  // never leaves half a file in its place.
  std::string temporary = std::string(name) + ".tmp";
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, temporary.c_str(), "KVTRST", 0, PATH_RUBBER_VERSION);
  if (!f.file) {
    AddErrorMessage(TXT_3a_cnsvprub);
    return;
  }
  WriteInt(&f, rubberPath->nodeCount);
  for (int i = 0; i < rubberPath->nodeCount; ++i) {
    for (const PathSlot& s : rubberPath->nodes[i].slots) {
      WriteFloat(&f, s.lateral);
      WriteFloat(&f, s.rubber);
    }
  }
  // Buffered bytes can still fail on their way out, so the flush comes before the verdict; ferror
  // also catches an earlier failed write.
  bool written = std::fflush(f.file) == 0 && !std::ferror(f.file);
  CloseBinaryFile(&f);
  // The rename needs the file closed. After a failed write it is skipped, and the old file stays.
  if (!written || !MoveFileReplacing(temporary.c_str(), name)) {
    DeleteFileA(temporary.c_str());
    AddErrorMessage(TXT_3a_cnsvprub);
  }
}
