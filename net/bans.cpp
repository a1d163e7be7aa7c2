/*
 * Keeps two tables of bans, by address and by user name, in memory and in one file, and marks
 * guests to be kicked. Each table is packed from index 0 up to its count, with new user bans added
 * at the end and removals closing the gap. Bans that have run out are dropped on loading and
 * before a user name is checked or added. BanUser also saves the file, while removal and expiry
 * change memory only. A kick is just a flag set in the guest's ClientInfo record.
 */
#include "net/bans.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "base/language_texts.h"
#include "base/replacing_file.h"
#include "base/string_helpers.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "platform/clock.h"
#include "ui/message_list.h"

IpBan IpBans[MAX_IP_BANS];
int32_t IpBanCount = 0;
UserBan UserBans[MAX_USER_BANS];
int32_t UserBanCount = 0;

namespace {

constexpr int kBanFileVersion = 246;

// A user name field as text: at most 23 characters, always terminated.
void CopyName(char out[BAN_NAME_SIZE], const char* name) { CopyBounded(out, name, BAN_NAME_SIZE); }

// Time passed since start, in 100 ns units; negative for a start still to
// come (a clock set back), which never counts as over.
int64_t Since(uint64_t now, uint64_t start) { return static_cast<int64_t>(now - start); }

// A user ban of the hours, imposed elapsed ago, is over. Lengths too long
// to count in 100 ns units never end.
bool IsOver(int64_t elapsed, uint32_t hours) {
  if (elapsed <= 0) return false;
  // Tested by division because the product below could wrap in 64 bits and make a very long ban
  // look short.
  if (hours > UINT64_MAX / FILETIME_HOUR) return false;
  // An hour is 36,000,000,000 units of 100 ns, so a 12 hour ban is over once more than
  // 432,000,000,000 have passed; at exactly that figure it still holds.
  return static_cast<uint64_t>(elapsed) > hours * FILETIME_HOUR;
}

uint64_t ReadTime(BinaryFile* f) {
  // Low half first. The casts to unsigned keep a half with its top bit set from being
  // sign-extended when widened.
  const uint32_t low = static_cast<uint32_t>(ReadInt(f));
  const uint32_t high = static_cast<uint32_t>(ReadInt(f));
  return (static_cast<uint64_t>(high) << 32) | low;
}

void WriteTime(BinaryFile* f, uint64_t t) {
  WriteInt(f, static_cast<int32_t>(t & 0xFFFFFFFFu));
  WriteInt(f, static_cast<int32_t>(t >> 32));
}

void ReadIpBan(BinaryFile* f, IpBan* b) {
  // The address stays in network byte order: its four bytes as they lie.
  ReadBytes(f, &b->address, 4);
  b->unused = static_cast<uint32_t>(ReadInt(f));
  b->start = ReadTime(f);
}

void ReadUserBan(BinaryFile* f, UserBan* b) {
  ReadBytes(f, b->userName, BAN_NAME_SIZE);
  // The file may hold 24 non-zero bytes here, and the name comparisons need a terminator.
  b->userName[BAN_NAME_SIZE - 1] = 0;
  b->start = ReadTime(f);
  b->hours = static_cast<uint32_t>(ReadInt(f));
  b->unused = static_cast<uint32_t>(ReadInt(f));
}

// Reads a section's count and records into a table of capacity records:
// the first capacity are kept, the rest skipped. False when the file ends
// inside the section.
template <typename Record>
bool ReadSection(BinaryFile* f, Record* table, int capacity, int recordSize, int32_t* count,
                 void (*read)(BinaryFile*, Record*)) {
  if (BytesLeft(f) < 4) return false;
  const uint32_t n = static_cast<uint32_t>(ReadInt(f));
  // The count comes from the file, so it is checked against the bytes left before any record is
  // read; the 64-bit product cannot wrap for a huge count.
  if (static_cast<uint64_t>(BytesLeft(f)) < static_cast<uint64_t>(n) * recordSize) return false;
  const int kept = n > static_cast<uint32_t>(capacity) ? capacity : static_cast<int>(n);
  for (int i = 0; i < kept; ++i) read(f, &table[i]);
  // Surplus records are still read, into a scratch record, so that the file position ends at the
  // start of the next section.
  for (uint32_t i = kept; i < n; ++i) {
    Record skipped;
    read(f, &skipped);
  }
  *count = kept;
  return true;
}

// The index of the first guest connection whose user name is the name, -1
// when none has it.
int FindConnectionByUserName(const char* name) {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    char user[BAN_NAME_SIZE];
    CopyName(user, NetConnections[i].userName);
    if (strcasecmp(user, name) == 0) return i;
  }
  return -1;
}

// Index 0 is excluded, so a kick cannot be set on that record.
bool IsGuestRecordInUse(int client) { return client >= 1 && client < ConnectionCount && client < MAX_CLIENTS; }

void ShowBanImposed(int days) {
  if (days <= 0) {
    AddSystemMessage(TXT_3n_ban12hrs);
  } else if (days == 1) {
    AddSystemMessage(TXT_3n_banfor1d);
  } else {
    char line[MESSAGE_TEXT_SIZE];
    std::snprintf(line, sizeof line, TXT_3n_banforxd, days);
    AddSystemMessage(line);
  }
}

int ClampDays(int days) { return days < 0 ? 0 : (days > MAX_BAN_DAYS ? MAX_BAN_DAYS : days); }

}  // namespace

uint64_t GetUtcFileTime() {
  FILETIME t;
  GetSystemTimeAsFileTime(&t);
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

void LoadBans() {
  IpBanCount = 0;
  UserBanCount = 0;
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, BAN_FILE_PATH, "ZOVBAN", &extra, &version, kBanFileVersion);
  if (!f.file) return;
  int32_t ipCount = 0, userCount = 0;
  const bool whole = ReadSection(&f, IpBans, MAX_IP_BANS, IP_BAN_SIZE, &ipCount, ReadIpBan) &&
                     ReadSection(&f, UserBans, MAX_USER_BANS, USER_BAN_SIZE, &userCount, ReadUserBan);
  CloseBinaryFile(&f);
  // Records may already lie in the tables, but both counts are still 0, so a file cut short yields
  // no bans at all.
  if (!whole) return;
  IpBanCount = ipCount;
  UserBanCount = userCount;
  ExpireBans();
}

int SaveBans() {
  ReplacingFile r;
  if (!BeginReplacingFile(&r, nullptr, BAN_FILE_PATH, "ZOVBAN", 0, kBanFileVersion)) return 0;
  BinaryFile* f = &r.file;
  WriteInt(f, IpBanCount);
  for (int i = 0; i < IpBanCount; ++i) {
    WriteBytes(f, &IpBans[i].address, 4);
    WriteInt(f, static_cast<int32_t>(IpBans[i].unused));
    WriteTime(f, IpBans[i].start);
  }
  WriteInt(f, UserBanCount);
  for (int i = 0; i < UserBanCount; ++i) {
    const UserBan& b = UserBans[i];
    // The full field is written whatever the name's length, so the buffer starts zeroed.
    char name[BAN_NAME_SIZE] = {};
    CopyName(name, b.userName);
    WriteBytes(f, name, BAN_NAME_SIZE);
    WriteTime(f, b.start);
    WriteInt(f, static_cast<int32_t>(b.hours));
    WriteInt(f, static_cast<int32_t>(b.unused));
  }
  return FinishReplacingFile(&r);
}

void ExpireBans() {
  const uint64_t now = GetUtcFileTime();
  // Runs downwards because a removal shifts the later records, which have been checked by then.
  // Address bans share one fixed lifetime; user bans carry their own hours.
  for (int i = IpBanCount - 1; i >= 0; --i)
    if (Since(now, IpBans[i].start) > static_cast<int64_t>(IP_BAN_LIFETIME)) RemoveIpBanAt(i);
  for (int i = UserBanCount - 1; i >= 0; --i)
    if (IsOver(Since(now, UserBans[i].start), UserBans[i].hours)) RemoveUserBanAt(i);
}

bool IsUserBanned(const char* name) {
  ExpireBans();
  if (!name || !name[0]) return false;
  for (int i = 0; i < UserBanCount; ++i)
    if (strcasecmp(UserBans[i].userName, name) == 0) return true;
  return false;
}

void BanUser(const char* name, int days) {
  if (!name || !name[0]) return;
  ExpireBans();
  // A full table gives up record 0, the one added earliest, so the new ban always finds a slot.
  if (UserBanCount >= MAX_USER_BANS) RemoveUserBanAt(0);
  days = ClampDays(days);
  // A name already listed gets a further record instead of an update, and stays banned until the
  // last of its records goes.
  UserBan& b = UserBans[UserBanCount++];
  b = UserBan{};
  CopyName(b.userName, name);
  b.start = GetUtcFileTime();
  // 0 days means 12 hours; 3 days become 72.
  b.hours = days == 0 ? 12u : static_cast<uint32_t>(24 * days);
  SaveBans();
}

void KickOrBanUser(const char* name, int ban, int days) {
  if (!name || !name[0]) return;
  if (ban) {
    BanUser(name, days);
    ShowBanImposed(ClampDays(days));
  }
  // The ban above stands even when nobody of that name is connected; only the kick needs a
  // connection.
  const int c = FindConnectionByUserName(name);
  if (c < 0) return;
  const int client = NetConnections[c].clientIndex;
  if (IsGuestRecordInUse(client)) ClientInfo[client].kick = 1;
}

int KickOrBanClient(int client, int ban, int days) {
  if (!IsGuestRecordInUse(client)) return 0;
  int result = 1;
  if (ban) {
    // One byte longer than the field, so a field without a terminator still ends. Its length is
    // then 24, which the test below turns down.
    char user[BAN_NAME_SIZE + 1];
    std::memcpy(user, ClientInfo[client].userName, BAN_NAME_SIZE);
    user[BAN_NAME_SIZE] = 0;
    const size_t length = std::strlen(user);
    if (length >= 3 && length <= 23) {
      BanUser(user, days);
      ShowBanImposed(ClampDays(days));
    } else {
      AddErrorMessage(TXT_3b_kbinvalu);
      result = 0;
    }
  }
  // Reached even when the name was unfit for a ban, so the guest is kicked although 0 is returned.
  ClientInfo[client].kick = 1;
  return result;
}

int RemoveUserBansByName(const char* name) {
  int removed = 0;
  // Goes through the whole table, since one name can have several records.
  for (int i = UserBanCount - 1; i >= 0; --i) {
    if (strcasecmp(UserBans[i].userName, name) != 0) continue;
    RemoveUserBanAt(i);
    ++removed;
  }
  return removed;
}

void RemoveUserBanAt(int i) {
  if (i < 0 || i >= UserBanCount) return;
  // With 5 records, removing index 1 moves the 3 records at 2 to 4 down by one. Removing the last
  // moves nothing.
  std::memmove(&UserBans[i], &UserBans[i + 1], sizeof(UserBan) * (UserBanCount - i - 1));
  --UserBanCount;
}

void RemoveIpBanAt(int i) {
  if (i < 0 || i >= IpBanCount) return;
  // Keeps the remaining address bans in order, which the downward loop in ExpireBans counts on.
  std::memmove(&IpBans[i], &IpBans[i + 1], sizeof(IpBan) * (IpBanCount - i - 1));
  --IpBanCount;
}
