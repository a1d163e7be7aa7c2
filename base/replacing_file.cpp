#include "base/replacing_file.h"

#include <cstdio>

#include "platform/files.h"

int BeginReplacingFile(ReplacingFile* r, Screen* screen, const char* path, const char* magic, int extra,
                       int version) {
  r->path = path;
  r->temporary = r->path + ".tmp";
  CreateBinaryFile(&r->file, screen, r->temporary.c_str(), magic, extra, version);
  return r->file.file != nullptr;
}

int FinishReplacingFile(ReplacingFile* r) {
  if (!r->file.file) return 0;
  bool written = std::fflush(r->file.file) == 0 && std::ferror(r->file.file) == 0;
  written = std::fclose(r->file.file) == 0 && written;
  r->file.file = nullptr;
  if (!written || !MoveFileReplacing(r->temporary.c_str(), r->path.c_str())) {
    DeleteFileA(r->temporary.c_str());
    return 0;
  }
  return 1;
}
