/*
 * Measures what is left of a file or memory block, so that a record count can be refused before
 * its table is built and a value can be looked at without moving on.
 */
#include "world/world_file_reader.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/binary_file.h"

int64_t WorldReader::BytesLeft() const {
  if (file->mode == BF_MEMORY) {
    if (!file->end) return INT64_MAX / 2;
    return file->end > file->cursor ? file->end - file->cursor : 0;
  }
  if (!file->file) return 0;
  int64_t size = file->fileSize;
  if (size < 0) {
    // Opened without its size: asked of the system.
    struct stat st;
    if (fstat(fileno(file->file), &st) != 0) return 0;
    size = st.st_size;
  }
  long at = std::ftell(file->file);
  if (at < 0 || size < at) return 0;
  return size - at;
}

bool WorldReader::CheckCount(int64_t count, int64_t maximum, int64_t minBytes) {
  // The maximum is tested before the product is formed. With 100 bytes left, 11 records of 10
  // bytes need 110 and are refused.
  if (Failed() || count < 0 || count > maximum || count * minBytes > BytesLeft()) {
    failed = true;
    return false;
  }
  return true;
}

int32_t WorldReader::PeekS32() const {
  if (Failed() || BytesLeft() < 4) return -1;
  uint8_t b[4];
  if (file->mode == BF_MEMORY) {
    for (int i = 0; i < 4; ++i) b[i] = file->cursor[i];
  } else {
    // The position is kept because fread moves it.
    long at = std::ftell(file->file);
    if (std::fread(b, 1, 4, file->file) != 4) return -1;
    std::fseek(file->file, at, SEEK_SET);
  }
  return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
}
