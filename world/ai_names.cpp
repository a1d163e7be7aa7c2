#include "world/ai_names.h"

#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/replacing_file.h"

AiName AiNames[AI_NAME_COUNT];

namespace {

constexpr int COUNT_VERSION = 241;   // the entry count is stored from here
constexpr int PLATE_VERSION = 223;   // plates are stored from here
constexpr int FIGURE_VERSION = 236;  // figures and kept bytes from here
constexpr int OLD_ENTRY_COUNT = 8;

}  // namespace

void MakeAiPlate(AiName* entry) {
  // As a player's plate: the name's first characters, a-z in upper case,
  // every other byte (also one after the name's end) as it is.
  for (int i = 0; i < AI_PLATE_SIZE; ++i) {
    char c = entry->name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    entry->plate[i] = c;
  }
}

void SetDefaultAiNames() {
  std::memset(AiNames, 0, sizeof AiNames);
  for (int i = 0; i < AI_NAME_COUNT; ++i) {
    std::snprintf(AiNames[i].name, AI_NAME_SIZE, "AI %d", i + 1);
    std::memcpy(AiNames[i].plate, AiNames[i].name, AI_PLATE_SIZE);
  }
}

void LoadAiNames(const char* path) {
  SetDefaultAiNames();
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "KVAINM", &extra, &version, AI_NAMES_VERSION);
  if (!f.file) return;
  int count = OLD_ENTRY_COUNT;
  if (version >= COUNT_VERSION) {
    count = ReadByte(&f);
    for (int i = 0; i < 3; ++i) ReadByte(&f);
  }
  if (count > AI_NAME_COUNT) count = AI_NAME_COUNT;
  const int entryBytes = AI_NAME_SIZE + AI_PLATE_SIZE + (version >= FIGURE_VERSION ? 4 : 0);
  for (int i = 0; i < count; ++i) {
    if (BytesLeft(&f) < entryBytes) break;  // a short file keeps the defaults of the rest
    AiName& e = AiNames[i];
    ReadBytes(&f, e.name, AI_NAME_SIZE);
    ReadBytes(&f, e.plate, AI_PLATE_SIZE);
    e.name[AI_NAME_SIZE - 1] = 0;
    if (version < PLATE_VERSION) MakeAiPlate(&e);
    if (version >= FIGURE_VERSION) {
      e.figure = ReadByte(&f) != 0 ? 1 : 0;
      for (uint8_t& k : e.kept) k = static_cast<uint8_t>(ReadByte(&f));
    } else {
      e.figure = 0;
      e.kept[0] = e.kept[1] = e.kept[2] = 0;
    }
  }
  CloseBinaryFile(&f);
}

void SaveAiNames(const char* path) {
  ReplacingFile r;
  if (!BeginReplacingFile(&r, nullptr, path, "KVAINM", 0, AI_NAMES_VERSION)) return;
  BinaryFile* f = &r.file;
  WriteByte(f, AI_NAME_COUNT);
  for (int i = 0; i < 3; ++i) WriteByte(f, 0);
  for (const AiName& e : AiNames) {
    WriteBytes(f, e.name, AI_NAME_SIZE);
    WriteBytes(f, e.plate, AI_PLATE_SIZE);
    WriteByte(f, e.figure);
    for (uint8_t k : e.kept) WriteByte(f, k);
  }
  FinishReplacingFile(&r);
}

int FindAiNameIndex(const char* name) {
  for (int i = 0; i < AI_NAME_COUNT; ++i)
    if (std::strncmp(AiNames[i].name, name, AI_NAME_SIZE) == 0) return i;
  return 0;
}
