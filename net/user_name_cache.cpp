#include "net/user_name_cache.h"

#include <cstring>

#include "base/binary_file.h"
#include "base/replacing_file.h"

UserNameCacheData UserNameCache;

namespace {

const char kUserNamePath[] = "data\\misc\\usr.bin";
const char kUserNameMagic[] = "ZOVUSR";
constexpr long kFileHeadBytes = 8;  // count and the zero word after the header

int32_t Signed(uint32_t id) { return static_cast<int32_t>(id); }

void MakeRoom(int count) {
  UserNameCache.records = new UserNameRecord[static_cast<size_t>(count) + USER_NAME_SPARE]();
  UserNameCache.capacity = count + USER_NAME_SPARE;
}

}  // namespace

void FreeUserNames() {
  delete[] UserNameCache.records;
  UserNameCache = UserNameCacheData{};
}

void LoadUserNames() {
  FreeUserNames();
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, kUserNamePath, kUserNameMagic, &extra, &version, 0);
  int count = 0;
  if (f.file) {
    const long left = BytesLeft(&f);
    const uint32_t stored = static_cast<uint32_t>(ReadInt(&f));
    ReadInt(&f);
    // A count the file's bytes cannot hold is a damaged file: nothing of
    // it is taken, and the cache starts again empty.
    const long room = left >= kFileHeadBytes ? (left - kFileHeadBytes) / static_cast<long>(sizeof(UserNameRecord)) : 0;
    if (stored <= static_cast<uint32_t>(room) && stored <= 0x7FFFFFFFu - USER_NAME_SPARE) count = static_cast<int>(stored);
  }
  MakeRoom(count);
  if (count > 0) {
    ReadBytes(&f, UserNameCache.records, count * static_cast<int>(sizeof(UserNameRecord)));
    for (int i = 0; i < count; ++i) UserNameCache.records[i].name[USER_NAME_BYTES - 1] = 0;
  }
  UserNameCache.count = count;
  if (f.file) CloseBinaryFile(&f);
}

int SaveUserNames() {
  if (UserNameCache.count == 0 || UserNameCache.capacity == UserNameCache.count + USER_NAME_SPARE) return 1;
  ReplacingFile r;
  if (!BeginReplacingFile(&r, nullptr, kUserNamePath, kUserNameMagic, 0, 0)) return 0;
  WriteInt(&r.file, UserNameCache.count);
  WriteInt(&r.file, 0);
  WriteBytes(&r.file, UserNameCache.records, UserNameCache.count * static_cast<int>(sizeof(UserNameRecord)));
  return FinishReplacingFile(&r);
}

const UserNameRecord* FindUserName(uint32_t id) {
  int low = 0, high = UserNameCache.count - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int32_t at = Signed(UserNameCache.records[mid].id);
    if (at == Signed(id)) return &UserNameCache.records[mid];
    if (at < Signed(id)) low = mid + 1;
    else high = mid - 1;
  }
  return nullptr;
}

void AddUserName(uint32_t id, const char* name) {
  // Never loaded (or freed): start from the file, as the game list does.
  if (!UserNameCache.records) LoadUserNames();
  UserNameRecord* records = UserNameCache.records;
  int at = 0;
  while (at < UserNameCache.count && Signed(records[at].id) <= Signed(id)) ++at;
  std::memmove(records + at + 1, records + at, static_cast<size_t>(UserNameCache.count - at) * sizeof(UserNameRecord));
  records[at] = UserNameRecord{};
  records[at].id = id;
  std::strncpy(records[at].name, name ? name : "", USER_NAME_BYTES - 1);
  ++UserNameCache.count;
  if (UserNameCache.count == UserNameCache.capacity) {
    // Full: the file takes every name, and the reload leaves room again.
    // Where the file cannot be written, the room is made in memory instead,
    // so that the names learnt since the last save are not dropped.
    if (SaveUserNames()) {
      LoadUserNames();
    } else {
      UserNameRecord* kept = UserNameCache.records;
      const int count = UserNameCache.count;
      MakeRoom(count);
      std::memcpy(UserNameCache.records, kept, static_cast<size_t>(count) * sizeof(UserNameRecord));
      UserNameCache.count = count;
      delete[] kept;
    }
  }
}
