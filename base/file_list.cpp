#include "base/file_list.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// <0, 0 or >0 as a is below, equal to or above b, ignoring the case of
// the letters A to Z.
int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(FoldCase(*a));
    unsigned char cb = static_cast<unsigned char>(FoldCase(*b));
    if (ca != cb || !ca) return ca - cb;
  }
}

// The name an entry shows for a file found under the pattern.
void EntryName(char* out, const char* fileName, bool keepExtension) {
  std::snprintf(out, FILE_ENTRY_NAME_SIZE, "%s", fileName);
  if (keepExtension) return;
  if (char* dot = std::strrchr(out, '.')) *dot = 0;
}

void FormatFileTime(FileEntry* entry) {
  SYSTEMTIME t = {};
  if (!FileTimeToSystemTime(&entry->lastWrite, &t)) t = SYSTEMTIME{};
  // Every field is below 100 (the year is taken modulo 100), so both texts
  // fit their 16 bytes.
  int year = t.wYear % 100;
  std::snprintf(entry->timeText, sizeof entry->timeText, "%d:%d.%d", t.wHour % 100, t.wMinute % 100,
                t.wSecond % 100);
  std::snprintf(entry->dateText, sizeof entry->dateText, "%d/%d/%s%d", t.wDay % 100, t.wMonth % 100,
                year < 10 ? "0" : "", year);
}

}  // namespace

FileList::~FileList() { Clear(); }

void FileList::Clear() {
  delete[] entries;
  entries = nullptr;
  count = 0;
  foundIndex = -1;
}

int FileList::Scan(const char* pattern, int mode, int maxLength) {
  Clear();
  maxNameLength = maxLength;
  std::vector<FoundFile> found = FindFiles(pattern);
  if (found.empty()) return -1;

  size_t patternLength = std::strlen(pattern);
  bool keepExtension = patternLength > 0 && pattern[patternLength - 1] == '*';
  entries = new FileEntry[found.size()];
  int placed = 0;
  for (const FoundFile& file : found) {
    FileEntry entry = {};
    EntryName(entry.name, file.name.c_str(), keepExtension);
    entry.lastWrite = file.lastWrite;
    FormatFileTime(&entry);

    // The first entry that the new one goes before; the end when none.
    int place = 0;
    for (; place < placed; ++place) {
      if (mode == 0 && CompareNoCase(entries[place].name, entry.name) >= 0) break;
      if (mode == 1 && CompareFileTime(&entries[place].lastWrite, &entry.lastWrite) <= 0) break;
    }
    if (mode != 0 && mode != 1) place = placed;
    std::memmove(entries + place + 1, entries + place, sizeof(FileEntry) * static_cast<size_t>(placed - place));
    entries[place] = entry;
    ++placed;
  }
  count = placed;
  sortMode = mode;
  return 1;
}

int FileList::Find(const char* name) {
  char stem[FILE_ENTRY_NAME_SIZE];
  std::snprintf(stem, sizeof stem, "%s", name);
  if (char* dot = std::strchr(stem, '.')) *dot = 0;
  foundIndex = -1;
  for (int i = 0; i < count; ++i)
    if (CompareNoCase(entries[i].name, stem) == 0) foundIndex = i;
  return count;
}
