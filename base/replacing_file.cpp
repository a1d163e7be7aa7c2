/*
 * Writes to a temporary file beside the target and moves it over the target only once writing and
 * closing have succeeded. Begin and Finish bracket a body written in pieces, while
 * WriteReplacingBytes does it all in one call.
 */
#include "base/replacing_file.h"

#include <cstdio>

#include "platform/files.h"

int BeginReplacingFile(ReplacingFile* r, void* owner, const char* path, const char* magic, int extra,
                       int version) {
  r->path = path;
  r->temporary = r->path + ".tmp";
  CreateBinaryFile(&r->file, owner, r->temporary.c_str(), magic, extra, version);
  return r->file.file != nullptr;
}

int FinishReplacingFile(ReplacingFile* r) {
  if (!r->file.file) return 0;
  bool written = std::fflush(r->file.file) == 0 && std::ferror(r->file.file) == 0;
  // fclose stands first so that the file is closed even after a failed write; its own failure
  // counts too.
  written = std::fclose(r->file.file) == 0 && written;
  // Makes a second Finish return 0 instead of closing twice.
  r->file.file = nullptr;
  if (!written || !MoveFileReplacing(r->temporary.c_str(), r->path.c_str())) {
    DeleteFileA(r->temporary.c_str());
    return 0;
  }
  return 1;
}

int WriteReplacingBytes(const char* path, const void* data, size_t size) {
  const std::string temporary = std::string(path) + ".tmp";
  FILE* file = OpenFile(temporary.c_str(), "wb");
  if (!file) return 0;
  // A short write already counts as failure, and the flush is then skipped.
  bool written = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
  written = std::fclose(file) == 0 && written;
  if (!written || !MoveFileReplacing(temporary.c_str(), path)) {
    DeleteFileA(temporary.c_str());
    return 0;
  }
  return 1;
}
