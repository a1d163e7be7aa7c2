// The user-name cache "data\misc\usr.bin": loaded, searched and added to.
#include "fuzz/fuzz_support.h"
#include "net/user_name_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\usr.bin", data, size);
  LoadUserNames();
  for (int i = 0; i < UserNameCache.count; ++i) FindUserName(UserNameCache.records[i].id);
  AddUserName(0x80000000u, "fuzz");
  FindUserName(0x80000000u);
  FreeUserNames();
  return 0;
}
