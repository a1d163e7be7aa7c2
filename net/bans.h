// The host's bans: user-name bans and address bans, kept for the whole run
// and across restarts in "data\misc\bans.ban".
//
// A user ban names a master-server user name and lasts a number of hours
// from the time it was imposed; the host refuses that name when it tries to
// join. Address bans are read, expired and written back unchanged in form;
// nothing here adds or tests them.
//
// File (little-endian, version 246):
//   8        header: "ZOVBAN", extra byte 0, version 246
//   4        u32 address ban count
//   16 x n   IpBan records
//   4        u32 user ban count
//   40 x m   UserBan records
// A file of a later version is not read. A count above the table keeps the
// first records and skips the rest of that section, so the next section is
// still found; a file that ends early leaves both tables empty.
//
// Times are UTC FILETIMEs (100 ns units since 1601-01-01).
#pragma once
#include <cstdint>

constexpr int MAX_IP_BANS = 44;
constexpr int MAX_USER_BANS = 88;
constexpr int IP_BAN_SIZE = 16;    // bytes of an IpBan in the file
constexpr int USER_BAN_SIZE = 40;  // bytes of a UserBan in the file
constexpr int BAN_NAME_SIZE = 24;  // the user name field, zero-terminated within it
constexpr int MAX_BAN_DAYS = 999;
constexpr uint64_t FILETIME_HOUR = 36000000000ULL;            // one hour in 100 ns units
constexpr uint64_t IP_BAN_LIFETIME = 12 * FILETIME_HOUR;      // an address ban ends 12 hours after its start
constexpr char BAN_FILE_PATH[] = "data\\misc\\bans.ban";

struct IpBan {
  uint32_t address;  // IPv4 address in network byte order
  uint32_t unused;   // kept as read
  uint64_t start;    // the ban ends 12 hours after this time
};

struct UserBan {
  char userName[BAN_NAME_SIZE];  // zero-terminated within the field
  uint64_t start;                // when the ban was imposed
  uint32_t hours;                // length of the ban
  uint32_t unused;               // kept as read
};

// ---- The ban tables: filled by LoadBans, oldest first, live for the run.
extern IpBan IpBans[MAX_IP_BANS];
extern int32_t IpBanCount;
extern UserBan UserBans[MAX_USER_BANS];
extern int32_t UserBanCount;

// The present UTC time as a FILETIME, as one 64-bit count.
uint64_t GetUtcFileTime();

// Reads the ban file (a missing or refused file leaves both tables empty),
// then ExpireBans. Runs once at start.
void LoadBans();

// Writes the whole ban file through a temporary file renamed over it.
// Returns 1 when written, 0 when the file could not be created (the tables
// stay as they are). Runs after every added ban and at the end.
int SaveBans();

// Removes every ban whose time is over: an address ban more than 12 hours
// after its start, a user ban more than its hours after its start (equal is
// not yet over). The others keep their order.
void ExpireBans();

// ExpireBans, then true when a user ban has the name (case-insensitive). An
// empty name is never banned.
bool IsUserBanned(const char* name);

// Bans the user name (at most 23 characters kept) for the days: 24 x days
// hours, 12 hours for 0 days; days are held within 0..999. A full table
// drops its oldest ban first. Saves the file. An empty name is not banned.
void BanUser(const char* name, int days);

// Host: with ban, BanUser and the message "12 hour ban imposed on user
// name", "User is banned for 1 day" or "User is banned for %d days"; then
// the first guest connection with that user name (case-insensitive), when
// it serves a guest record in use (1 to ConnectionCount - 1), is asked to
// be removed (its client's kick flag). An empty name kicks and bans nobody.
// A name with no connection only bans. The host's "kick" and "ban"
// commands.
void KickOrBanUser(const char* name, int ban, int days);

// Host: the lobby's kick and ban buttons and a completed kick or ban vote,
// acting on the chosen client (1 to ConnectionCount - 1). The client is
// kicked; with ban its user name is also banned, but only when it has 3 to
// 23 characters, else the ban is refused with the error line "User name is
// not valid". Returns 1 when the client was kicked (and banned as asked),
// 0 when the client is no guest in use or its ban was refused (the kick
// still happens then).
int KickOrBanClient(int client, int ban, int days);

// Removes every user ban with the name (case-insensitive); returns how many.
int RemoveUserBansByName(const char* name);

// Remove one record; the later records move down one place. An index out
// of range does nothing.
void RemoveUserBanAt(int i);
void RemoveIpBanAt(int i);
