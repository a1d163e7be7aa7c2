// The ban lists of a host: IP bans and user bans, kept in
// "data\misc\bans.ban" ("ZOVBAN", version 246): a count and that many
// 16-byte IP ban records, then a count and that many 40-byte user ban
// records. Until host administration is built the records are kept as
// they were read and written back unchanged.
#pragma once
#include <cstdint>

constexpr int MAX_BANS = 88;
constexpr int IP_BAN_SIZE = 16;
constexpr int USER_BAN_SIZE = 40;

extern int32_t IpBanCount;
extern uint8_t IpBans[MAX_BANS][IP_BAN_SIZE];
extern int32_t UserBanCount;
extern uint8_t UserBans[MAX_BANS][USER_BAN_SIZE];

// Reads the ban file; a missing or refused file leaves the lists empty. A
// count outside 0 to 88 or a file that ends early empties the lists.
void LoadBans();

// Writes the ban file (beside it first, then renamed over it); 0 when it
// cannot be created.
int SaveBans();
