/*
 * Keeps the master-server user name and password in two global buffers and moves them to and from
 * one small file. Loading empties both buffers before it tries the file; saving seals the password
 * before it begins the replacement, so a failure to seal leaves the file on disk untouched.
 */
#include "net/master_account.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/replacing_file.h"
#include "base/string_helpers.h"
#include "platform/files.h"
#include "platform/secret.h"

char MasterAccountUser[MASTER_ACCOUNT_FIELD] = {};
char MasterAccountPassword[MASTER_ACCOUNT_FIELD] = {};

namespace {

constexpr char kMagic[] = "ZOVACC";
constexpr int kVersion = 1;

}  // namespace

void LoadMasterAccount() {
  MasterAccountUser[0] = 0;
  MasterAccountPassword[0] = 0;
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, MASTER_ACCOUNT_PATH, kMagic, &extra, &version, kVersion);
  if (!f.file) return;
  char user[MASTER_ACCOUNT_FIELD];
  ReadBytes(&f, user, MASTER_ACCOUNT_FIELD);
  const int n = ReadInt(&f);
  char sealed[MASTER_SEALED_MAX + 1] = {};
  // The count comes from the file, so it is checked against the buffer before the read; when it is
  // out of range the user name is dropped as well.
  const bool sized = n >= 0 && n <= MASTER_SEALED_MAX;
  if (sized && n > 0) ReadBytes(&f, sealed, n);
  CloseBinaryFile(&f);
  if (!sized) return;
  user[MASTER_ACCOUNT_FIELD - 1] = 0;
  CopyBounded(MasterAccountUser, user, MASTER_ACCOUNT_FIELD);
  if (n > 0 && !UnprotectSecret(sealed, MasterAccountPassword, MASTER_ACCOUNT_FIELD)) MasterAccountPassword[0] = 0;
}

int SaveMasterAccount() {
  // Nothing to keep and nothing kept before: no file is made.
  if (!MasterAccountUser[0] && !MasterAccountPassword[0]) {
    // With both fields empty but a file present, saving goes on and replaces the old account with
    // an empty one.
    FILE* old = OpenFile(MASTER_ACCOUNT_PATH, "rb");
    if (!old) return 1;
    std::fclose(old);
  }
  std::string sealed;
  if (MasterAccountPassword[0] && !ProtectSecret(MasterAccountPassword, &sealed)) return 0;
  // LoadMasterAccount rejects a longer text, so none is written.
  if (sealed.size() > static_cast<size_t>(MASTER_SEALED_MAX)) return 0;
  ReplacingFile r;
  if (!BeginReplacingFile(&r, nullptr, MASTER_ACCOUNT_PATH, kMagic, 0, kVersion)) return 0;
  char user[MASTER_ACCOUNT_FIELD] = {};
  CopyBounded(user, MasterAccountUser, MASTER_ACCOUNT_FIELD);
  WriteBytes(&r.file, user, MASTER_ACCOUNT_FIELD);
  WriteInt(&r.file, static_cast<int>(sealed.size()));
  if (!sealed.empty()) WriteBytes(&r.file, sealed.data(), static_cast<int>(sealed.size()));
  return FinishReplacingFile(&r);
}
