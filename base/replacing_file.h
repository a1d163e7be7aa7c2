// Writing a binary file so that a crash or a failed write never leaves half
// a file: the body goes to "<path>.tmp" beside it, and only a complete,
// error-free write is renamed over the old file in one step.
#pragma once
#include <cstddef>
#include <string>

#include "base/binary_file.h"

struct ReplacingFile {
  BinaryFile file;        // write the body through it
  std::string path;       // the file to replace
  std::string temporary;  // "<path>.tmp"
};

// Creates the temporary file with the header (CreateBinaryFile, with its
// messages on the owner when given). Returns 1 when it is open for writing.
int BeginReplacingFile(ReplacingFile* r, void* owner, const char* path, const char* magic, int extra,
                       int version);

// Closes the temporary file and renames it over the path. Returns 1 when the
// file was replaced; on a write, close or rename failure the temporary file
// is removed, the old file is left as it was, and 0 is returned.
int FinishReplacingFile(ReplacingFile* r);

// Writes the bytes as the whole file (no header) the same way: to
// "<path>.tmp", renamed over the path only after a complete write. Returns
// 1 when the file was replaced, 0 (the old file untouched) otherwise.
int WriteReplacingBytes(const char* path, const void* data, size_t size);
