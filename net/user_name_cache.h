// The names of master-server users learnt so far, by their 32-bit master
// user id, kept sorted by id in memory and in "data\misc\usr.bin", so that
// a name is asked of the master only once across program runs.
//
// File ("ZOVUSR", extra byte 0, version 0), little-endian after the
// header: u32 record count, u32 0, then the records in ascending id order.
#pragma once
#include <cstdint>

constexpr int USER_NAME_BYTES = 24;
// Room made for new names after a load (and in an empty cache).
constexpr int USER_NAME_SPARE = 64;

// 32 bytes in memory and in the file.
struct UserNameRecord {
  uint32_t id;       // master user id; ordered as a signed 32-bit number
  uint32_t zero;     // 0
  char name[USER_NAME_BYTES];  // zero-terminated and zero-filled
};
static_assert(sizeof(UserNameRecord) == 32);

struct UserNameCacheData {
  int32_t count = 0;     // records in use
  int32_t capacity = 0;  // records allocated
  UserNameRecord* records = nullptr;
};
extern UserNameCacheData UserNameCache;

// Frees the cache, then reads the file: room for its count plus 64
// records. Without a usable file the cache is empty with room for 64. A
// count larger than the records the file holds is refused (an empty
// cache), and every name read is terminated within its 24 bytes. Silent.
void LoadUserNames();

// Writes the cache when it holds records and a name was added since the
// load (the capacity no longer equals the count plus 64). The file is
// written beside the old one and renamed over it, so that a failed write
// keeps the old file. Silent; 0 when the file could not be written.
int SaveUserNames();

// The record with that id (binary search), or null.
const UserNameRecord* FindUserName(uint32_t id);

// Inserts the name after every record whose id is smaller or equal. When
// the count reaches the capacity, the cache is saved and loaded again,
// which leaves room for 64 more (made in memory when the file cannot be
// written). A cache never loaded is loaded first. Callers add only ids
// FindUserName lacks.
void AddUserName(uint32_t id, const char* name);

// Frees the records: count 0, capacity 0.
void FreeUserNames();
