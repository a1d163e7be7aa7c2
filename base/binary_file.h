// BinaryFile: the reader and writer of every binary data file.
//
// Every file written here starts with an 8-byte header: six magic characters
// naming the kind of file, one extra byte, and the format version. The body
// is little-endian and read one value at a time. The same readers work on a
// block of built-in data in memory, so one parser serves a file on disk and
// a built-in block.
//
// Reading past the end never fails loudly: bytes that are not there read as
// 255, so ReadInt gives -1. Each file reader clamps or checks what it reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum BinaryFileMode : int32_t {
  BF_FILE = 0,    // a stdio file
  BF_MEMORY = 1,  // a block of built-in data in memory
};

struct BinaryFile {
  BinaryFileMode mode = BF_FILE;
  FILE* file = nullptr;               // open file in BF_FILE mode
  const uint8_t* cursor = nullptr;    // next byte in BF_MEMORY mode
  const uint8_t* end = nullptr;       // one past the block; null = unbounded
  int64_t fileSize = -1;              // bytes of the file, known from the open; -1 unknown
};

// The 8 bytes in front of every file body.
struct BinaryFileHeader {
  char magic[6];
  uint8_t extra;    // written as given (0 for nearly every file)
  uint8_t version;  // format version (247 or 246 for most files)
};

// Where the opening and creating below tell of a failure: the owner given to
// them (a screen of the interface, which shows a message box on it), the
// text and the path (null when the text stands alone). The interface plugs
// its message box in; until then, and without an owner, nothing is shown.
extern void (*BinaryFileFailureSink)(void* owner, const char* text, const char* path);

// Tells the sink of a failure, as the opening and creating do; the readers
// of a file's body use it for a body they refuse. Nothing without an owner.
void TellFileFailure(void* owner, const char* text, const char* path);

// Opens the path for reading and checks the header. On any failure the file
// handle stays null and, when an owner is given, a message box opens on it:
// "Could not open file :", "File failed header check :" or "File was created
// by a later version :", each with the path. On success extra and version
// hold the header's bytes.
void OpenBinaryFile(BinaryFile* f, void* owner, const char* path, const char* magic,
                    int* extra, int* version, int maxVersion);

// Reads a built-in block: the cursor starts after its six magic bytes (the
// magic is not compared). Returns the version. With a size, reads past the
// block's end give 255 bytes as a file would.
int OpenBinaryMemory(BinaryFile* f, const void* block, int* extra, int* version);
int OpenBinaryMemory(BinaryFile* f, const void* block, size_t size, int* extra, int* version);

// Closes the file (BF_FILE) and clears the handle and the cursor.
void CloseBinaryFile(BinaryFile* f);

// Creates or truncates the path and writes the header. A magic that is not
// six characters creates nothing ("Id length not 6"); a file that cannot be
// created leaves the handle null ("Could not create file :" with the path).
void CreateBinaryFile(BinaryFile* f, void* owner, const char* path, const char* magic,
                      int extra, int version);

// Readers: the value comes from the file or the memory cursor.
int ReadByte(BinaryFile* f);    // 0..255 (-1 past the end of a file)
int ReadShort(BinaryFile* f);   // sign-extended 16 bits
int ReadInt(BinaryFile* f);     // 32 bits
float ReadFloat(BinaryFile* f); // IEEE single
void ReadBytes(BinaryFile* f, void* buffer, int count);
void ReadInts(BinaryFile* f, void* buffer, int byteCount);  // arrays of 32-bit values

// Writers (BF_FILE only), low byte first.
void WriteByte(BinaryFile* f, int value);
void WriteShort(BinaryFile* f, int value);
void WriteInt(BinaryFile* f, int value);
void WriteFloat(BinaryFile* f, float value);
void WriteBytes(BinaryFile* f, const void* data, int count);
// Exactly size bytes: the text, then zeros; a text of size characters or
// more fills the field without a terminator.
void WritePaddedString(BinaryFile* f, const char* text, int size);

// Bytes from the read position to the end: of the open file, or of a
// memory block with an end (an unbounded block answers LONG_MAX-like
// 0x7fffffff); 0 without a file. Readers check counts against it before
// they allocate.
long BytesLeft(const BinaryFile* f);

// True when the path can be opened for reading.
bool FileExists(const char* path);

// When the name exists in the working folder, moves it into the data
// subfolder ("data\<folder>\<name>") with one rename that replaces an older
// copy there only when it succeeds. Nothing happens otherwise.
void MoveIntoDataFolder(const char* name, const char* folder);
