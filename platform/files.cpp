/*
 * Wraps POSIX file calls for paths written with backslashes. Each function converts its path with
 * NativePath before the system sees it, and the calls that change files reduce the system's result
 * to 1 or 0. FindFiles splits its pattern into folder and mask, reads the folder and filters the
 * names with WildcardMatch.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

std::string NativePath(const char* path) {
  // A null path becomes an empty one, which the system calls then reject as not found.
  std::string out = path ? path : "";
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

FILE* OpenFile(const char* path, const char* mode) {
  return std::fopen(NativePath(path).c_str(), mode);
}

int DeleteFileA(const char* path) {
  return ::unlink(NativePath(path).c_str()) == 0 ? 1 : 0;
}

int MoveFileReplacing(const char* from, const char* to) {
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0 ? 1 : 0;
}

int CreateFolder(const char* path) {
  std::string p = NativePath(path);
  if (::mkdir(p.c_str(), 0755) == 0) return 1;
  // EEXIST is also reported when a plain file has that name, so the folder check decides.
  return (errno == EEXIST && FolderExists(path)) ? 1 : 0;
}

bool FolderExists(const char* path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int SetFileLastWrite(const char* path, const FILETIME& time) {
  struct timeval times[2];
  int64_t seconds = UnixFromFileTime(time);
  // Access and modification time are both set, to whole seconds.
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_usec = times[1].tv_usec = 0;
  return ::utimes(NativePath(path).c_str(), times) == 0 ? 1 : 0;
}

bool WildcardMatch(const char* pattern, const char* name) {
  // Iterative match with one back-tracking point for the last '*'.
  const char* star = nullptr;
  const char* retry = nullptr;
  while (*name) {
    if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (*pattern == '*') {
      star = pattern++;
      retry = name;
    } else if (star) {
      // On a mismatch the last star swallows one more character and matching resumes right after
      // it. For "*.spr" and "a.b.spr" the first dot fails at b, and the retry reaches the second
      // dot.
      pattern = star + 1;
      name = ++retry;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

std::vector<FoundFile> FindFiles(const char* pattern) {
  std::vector<FoundFile> found;
  std::string p = NativePath(pattern);
  std::string folder = ".";
  std::string mask = p;
  size_t slash = p.find_last_of('/');
  if (slash != std::string::npos) {
    // A slash at position 0 means the root folder, which the substring would turn into an empty
    // name.
    folder = slash == 0 ? "/" : p.substr(0, slash);
    mask = p.substr(slash + 1);
  }
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  while (struct dirent* entry = ::readdir(dir)) {
    if (!WildcardMatch(mask.c_str(), entry->d_name)) continue;
    std::string full = folder + "/" + entry->d_name;
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is listed. Folders, including "."
    // and "..", and entries that cannot be examined are skipped.
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    FoundFile f;
    f.name = entry->d_name;
    f.lastWrite = FileTimeFromUnix(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
    f.size = static_cast<uint64_t>(st.st_size);
    found.push_back(f);
  }
  ::closedir(dir);
  return found;
}
