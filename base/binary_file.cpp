/*
 * Reads and writes little-endian values one byte at a time, from a stdio file or a block in
 * memory. The single-value readers all go through NextByte, which hides the difference between the
 * two, and the single-value writers go through PutByte. Open or create first, then read or write
 * in the order of the format, then close. After a failed open the handle is null, so reads give
 * missing bytes and writes do nothing.
 */
#include "base/binary_file.h"

#include <bit>
#include <cstring>
#include <string>

#include "base/language_texts.h"
#include "platform/files.h"

namespace {

// Gives 0 to 255, or -1 when there is no byte, so a real 255 can still be told from the end. A
// memory block without an end is not checked at all: the caller must stop in time.
int NextByte(BinaryFile* f) {
  if (f->mode == BF_MEMORY) {
    if (!f->cursor || (f->end && f->cursor >= f->end)) return -1;
    return *f->cursor++;
  }
  if (!f->file) return -1;
  int c = std::fgetc(f->file);
  return c == EOF ? -1 : c;
}

// The low byte comes first: 78 56 34 12 gives 0x12345678. Missing bytes count as 0xFF.
uint32_t NextWord(BinaryFile* f) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(NextByte(f) & 0xFF) << (8 * i);
  return value;
}

void PutByte(BinaryFile* f, int value) {
  if (f->mode == BF_FILE && f->file) std::fputc(value & 0xFF, f->file);
}

}  // namespace

void (*BinaryFileFailureSink)(void* owner, const char* text, const char* path) = nullptr;

void TellFileFailure(void* owner, const char* text, const char* path) {
  if (owner && BinaryFileFailureSink) BinaryFileFailureSink(owner, text, path);
}

void OpenBinaryFile(BinaryFile* f, void* owner, const char* path, const char* magic,
                    int* extra, int* version, int maxVersion) {
  f->mode = BF_FILE;
  f->cursor = f->end = nullptr;
  f->fileSize = -1;
  f->file = OpenFile(path, "rb");
  if (!f->file) {
    TellFileFailure(owner, TXT_3a_cnocolon, path);
    return;
  }
  // The size once, so that readers can check their counts against the
  // bytes left without asking the system again.
  if (std::fseek(f->file, 0, SEEK_END) == 0) {
    const long size = std::ftell(f->file);
    if (size >= 0) f->fileSize = size;
  }
  // Back to the start for the magic; without a known position the measured size is not kept.
  if (std::fseek(f->file, 0, SEEK_SET) != 0) f->fileSize = -1;
  // All six bytes are read before deciding, so a short file fails here.
  bool same = true;
  for (int i = 0; i < 6; ++i) {
    int c = NextByte(f);
    if (c < 0 || c != static_cast<unsigned char>(magic[i])) same = false;
  }
  if (!same) {
    // Closed before the failure is told, so the handle is already null while the sink runs.
    CloseBinaryFile(f);
    TellFileFailure(owner, TXT_3a_filenohc, path);
    return;
  }
  *extra = ReadByte(f);
  *version = ReadByte(f);
  // Older versions pass, and the caller has to deal with them by the version returned.
  if (*version > maxVersion) {
    CloseBinaryFile(f);
    TellFileFailure(owner, TXT_3a_latervfl, path);
  }
}

int OpenBinaryMemory(BinaryFile* f, const void* block, int* extra, int* version) {
  f->mode = BF_MEMORY;
  f->fileSize = -1;
  f->file = nullptr;
  // Nothing limits this form, so the block must hold at least the 8 header bytes.
  f->cursor = static_cast<const uint8_t*>(block) + 6;
  f->end = nullptr;
  *extra = ReadByte(f);
  *version = ReadByte(f);
  return *version;
}

int OpenBinaryMemory(BinaryFile* f, const void* block, size_t size, int* extra, int* version) {
  f->mode = BF_MEMORY;
  f->file = nullptr;
  const uint8_t* start = static_cast<const uint8_t*>(block);
  f->end = start + size;
  // A block shorter than the magic puts the cursor at its end, so extra and version both read as
  // -1. With 7 bytes only version does.
  f->cursor = start + (size < 6 ? size : 6);
  *extra = ReadByte(f);
  *version = ReadByte(f);
  return *version;
}

void CloseBinaryFile(BinaryFile* f) {
  // A memory block belongs to the caller and is not freed. Closing twice does no harm, as the
  // handle is null by then.
  if (f->mode == BF_FILE && f->file) std::fclose(f->file);
  f->file = nullptr;
  f->cursor = f->end = nullptr;
  f->fileSize = -1;
}

void CreateBinaryFile(BinaryFile* f, void* owner, const char* path, const char* magic,
                      int extra, int version) {
  f->mode = BF_FILE;
  f->fileSize = -1;  // grows as it is written
  f->file = nullptr;
  f->cursor = f->end = nullptr;
  // Checked before the file is opened, since "wb" would already have emptied an existing file.
  if (std::strlen(magic) != 6) {
    TellFileFailure(owner, "Id length not 6", nullptr);
    return;
  }
  f->file = OpenFile(path, "wb");
  if (!f->file) {
    TellFileFailure(owner, TXT_3a_nocrtfil, path);
    return;
  }
  WriteBytes(f, magic, 6);
  WriteByte(f, extra);
  WriteByte(f, version);
}

int ReadByte(BinaryFile* f) { return NextByte(f); }

int ReadShort(BinaryFile* f) {
  int lo = NextByte(f) & 0xFF;
  int hi = NextByte(f) & 0xFF;
  // The cast through 16 bits extends the sign: FE FF gives 0xFFFE, which is -2.
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

int ReadInt(BinaryFile* f) { return static_cast<int32_t>(NextWord(f)); }

float ReadFloat(BinaryFile* f) { return std::bit_cast<float>(NextWord(f)); }

void ReadBytes(BinaryFile* f, void* buffer, int count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(NextByte(f) & 0xFF);
}

void ReadInts(BinaryFile* f, void* buffer, int byteCount) {
  if (byteCount <= 0) return;
  if (f->mode == BF_FILE) {
    ReadBytes(f, buffer, byteCount);  // little-endian on disk and in memory
    return;
  }
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // Only whole values are stored here: a byteCount of 10 fills 8 bytes, while the file path above
  // fills all 10.
  for (int i = 0; i < byteCount / 4; ++i) {
    int32_t v = ReadInt(f);
    std::memcpy(out + 4 * i, &v, 4);
  }
}

void WriteByte(BinaryFile* f, int value) { PutByte(f, value); }

void WriteShort(BinaryFile* f, int value) {
  PutByte(f, value);
  PutByte(f, value >> 8);
}

void WriteInt(BinaryFile* f, int value) {
  // Shifting the unsigned copy keeps negative values well defined; PutByte takes the low 8 bits of
  // each shift.
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) PutByte(f, static_cast<int>(v >> (8 * i)));
}

void WriteFloat(BinaryFile* f, float value) { WriteInt(f, static_cast<int>(std::bit_cast<uint32_t>(value))); }

void WriteBytes(BinaryFile* f, const void* data, int count) {
  if (count <= 0 || f->mode != BF_FILE || !f->file) return;
  std::fwrite(data, 1, static_cast<size_t>(count), f->file);
}

void WritePaddedString(BinaryFile* f, const char* text, int size) {
  int i = 0;
  // With size 8, "abc" writes three characters here and five zeros below.
  for (; i < size && text[i]; ++i) PutByte(f, static_cast<unsigned char>(text[i]));
  for (; i < size; ++i) PutByte(f, 0);
}

long BytesLeft(const BinaryFile* f) {
  if (f->mode == BF_MEMORY) return f->end && f->cursor ? static_cast<long>(f->end - f->cursor) : 0x7fffffffL;
  if (!f->file) return 0;
  long here = std::ftell(f->file);
  if (here < 0 || std::fseek(f->file, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(f->file);
  // Puts the read position back, so asking does not disturb the reader.
  std::fseek(f->file, here, SEEK_SET);
  return end - here;
}

bool FileExists(const char* path) {
  FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void MoveIntoDataFolder(const char* name, const char* folder) {
  if (!FileExists(name)) return;
  // For the name "a.txt" and the folder "cars" the target is "data\cars\a.txt", relative to the
  // working folder.
  std::string target = std::string("data\\") + folder + "\\" + name;
  MoveFileReplacing(name, target.c_str());
}
