// FileList: the files that match a wildcard pattern, sorted by name or by
// last-write time, with each file's time and date already formatted for
// display. The file picker, the music code and many screens use it; some
// callers fill the entries by hand from a table of names and then use
// FileList::Find on them.
#pragma once
#include <cstdint>

#include "platform/clock.h"

constexpr int FILE_ENTRY_NAME_SIZE = 64;  // 63 characters and a terminator

struct FileEntry {
  char name[FILE_ENTRY_NAME_SIZE];  // terminated, at most 63 characters
  char timeText[16];                // last-write time "%d:%d.%d": hour, minute, second (UTC)
  char dateText[16];                // last-write date "%d/%d/%s%d": day, month, "0" below 10, year % 100 (UTC)
  FILETIME lastWrite;               // last-write time
};

struct FileList {
  int32_t sortMode = 0;        // 0 by name, 1 by last-write time, newest first
  int32_t foundIndex = -1;     // entry matched by the last Find; -1 for none
  int32_t count = 0;           // number of entries
  int32_t maxNameLength = 0;   // kept by Scan for the caller; the list never reads it
  FileEntry* entries = nullptr;  // count records allocated with new[]; null when empty

  FileList() = default;
  ~FileList();  // Clear
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  // Frees the entries: count 0, entries null, foundIndex -1.
  void Clear();

  // Lists the files that match the pattern (a path whose last component
  // holds '*' and '?' wildcards, "data\spr\*.spr") in the given sort mode.
  // Under a pattern that ends in '*' a name keeps its extension; otherwise
  // the text from the last "." on is dropped. Names are cut to 63
  // characters. Returns -1 when no file matches (the list is then empty),
  // else 1. foundIndex is -1 afterwards; sortMode takes the mode on success.
  int Scan(const char* pattern, int sortMode, int maxNameLength);

  // Sets foundIndex to the entry whose name equals the stem of the given
  // name (its text before the first ".", at most 63 characters), compared
  // without regard to case; the last of several matches wins; -1 when none
  // matches. Returns count.
  int Find(const char* name);
};
