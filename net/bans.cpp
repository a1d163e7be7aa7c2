#include "net/bans.h"

#include <cstdio>

#include "base/binary_file.h"
#include "platform/files.h"

int32_t IpBanCount = 0;
uint8_t IpBans[MAX_BANS][IP_BAN_SIZE];
int32_t UserBanCount = 0;
uint8_t UserBans[MAX_BANS][USER_BAN_SIZE];

namespace {

const char kBanPath[] = "data\\misc\\bans.ban";
const char kBanTemp[] = "data\\misc\\bans.ban.tmp";

// Reads count and records into the table; false when the count is out of
// range or the file ends early.
bool ReadList(BinaryFile* f, int32_t* count, uint8_t* table, int size) {
  int n = ReadInt(f);
  if (n < 0 || n > MAX_BANS) return false;
  for (int i = 0; i < n; ++i) {
    ReadBytes(f, table + i * size, size);
    if (std::feof(f->file)) return false;
  }
  *count = n;
  return true;
}

}  // namespace

void LoadBans() {
  IpBanCount = 0;
  UserBanCount = 0;
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, kBanPath, "ZOVBAN", &extra, &version, 246);
  if (!f.file) return;
  if (!ReadList(&f, &IpBanCount, &IpBans[0][0], IP_BAN_SIZE) ||
      !ReadList(&f, &UserBanCount, &UserBans[0][0], USER_BAN_SIZE)) {
    IpBanCount = 0;
    UserBanCount = 0;
  }
  CloseBinaryFile(&f);
}

int SaveBans() {
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, kBanTemp, "ZOVBAN", 0, 246);
  if (!f.file) return 0;
  WriteInt(&f, IpBanCount);
  for (int i = 0; i < IpBanCount; ++i) WriteBytes(&f, IpBans[i], IP_BAN_SIZE);
  WriteInt(&f, UserBanCount);
  for (int i = 0; i < UserBanCount; ++i) WriteBytes(&f, UserBans[i], USER_BAN_SIZE);
  bool ok = std::fflush(f.file) == 0 && !std::ferror(f.file);
  CloseBinaryFile(&f);
  if (!ok || !MoveFileReplacing(kBanTemp, kBanPath)) {
    DeleteFileA(kBanTemp);
    return 0;
  }
  return 1;
}
