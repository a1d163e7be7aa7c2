// The user's master-server account: the user name (also the name other
// users see) and the password, 23 characters each at most. The password
// stays in memory only as long as the program runs; it is never logged,
// shown or sent: only its salted digest leaves the program
// (MasterPasswordDigest, net/master_link.h).
#pragma once

constexpr int MASTER_ACCOUNT_FIELD = 24;  // bytes of each field, terminator included

extern char MasterAccountUser[MASTER_ACCOUNT_FIELD];
extern char MasterAccountPassword[MASTER_ACCOUNT_FIELD];
