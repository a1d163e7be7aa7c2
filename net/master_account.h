// The user's master-server account: the user name (also the name other
// users see) and the password, 23 characters each at most. The password is
// never logged, shown or sent: only its salted digest leaves the program
// (MasterPasswordDigest, net/master_link.h), and on disk it is sealed for
// the user (platform/secret), as the other passwords of the settings are.
//
// "data\misc\account.bin" (header "ZOVACC", version 1):
//   char[24] user name, zero-padded
//   s32 n, then n bytes: the sealed password as hexadecimal text (n 0: none)
#pragma once

constexpr int MASTER_ACCOUNT_FIELD = 24;  // bytes of each field, terminator included
constexpr char MASTER_ACCOUNT_PATH[] = "data\\misc\\account.bin";
constexpr int MASTER_SEALED_MAX = 512;    // bytes of a sealed password's text, at most

extern char MasterAccountUser[MASTER_ACCOUNT_FIELD];
extern char MasterAccountPassword[MASTER_ACCOUNT_FIELD];

// Reads the account file. A missing or damaged file leaves both fields
// empty; a password that this user's key does not open stays empty.
void LoadMasterAccount();
// Writes the account file whole (the old one is kept on a failure). 1 when
// written, and when there is neither an account nor a file to update.
int SaveMasterAccount();
