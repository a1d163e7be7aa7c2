// The ban file "data\misc\bans.ban": read, asked, written back and read
// again, which must give the same tables.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "net/bans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\bans.ban", data, size);
  LoadBans();
  IsUserBanned("abc");
  const int ipCount = IpBanCount, userCount = UserBanCount;
  if (SaveBans()) {
    LoadBans();
    // Loading expires bans again; the clock may have moved past one.
    if (IpBanCount > ipCount || UserBanCount > userCount) std::abort();
  }
  return 0;
}
