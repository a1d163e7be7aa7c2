// Files and folders on "data\..." paths.
//
// The program writes its paths with backslashes ("data\misc\cfg.clb"); this
// layer turns every backslash into a slash before it asks the file system.
// Names on disk are case-sensitive, so callers use exactly the case the
// data generator writes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"

// The path as the file system wants it: every "\" becomes "/".
std::string NativePath(const char* path);

// fopen on a program path. Text and binary modes behave alike here.
FILE* OpenFile(const char* path, const char* mode);

// Removes a file; returns 1, or 0 when it did not exist or could not go.
int DeleteFileA(const char* path);

// Renames a file in one step; an existing target is replaced only when the
// rename succeeds, so a failure leaves both files as they were. Returns 1
// on success.
int MoveFileReplacing(const char* from, const char* to);

// Creates one folder; returns 1 when it exists afterwards.
int CreateFolder(const char* path);

// True when the path names an existing folder.
bool FolderExists(const char* path);

// Sets the last-write time (tests and tools).
int SetFileLastWrite(const char* path, const FILETIME& time);

// One file found by a wildcard search.
struct FoundFile {
  std::string name;   // the file name without its folder
  FILETIME lastWrite; // last-write time
  uint64_t size;      // bytes
};

// Lists the regular files whose names match the last component of the
// pattern ("data\spr\*.spr"); '*' matches any run of characters and '?'
// any one character, compared with regard to case. The folder part holds no
// wildcards. The order is the file system's; callers sort.
std::vector<FoundFile> FindFiles(const char* pattern);

// True when the name matches the wildcard pattern ('*' and '?').
bool WildcardMatch(const char* pattern, const char* name);
