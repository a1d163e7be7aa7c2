/*
 * Keeps the credits counter and its file, and works out what a finish earns. FinishCredits only
 * computes, AddCredits changes only the counter in memory, and SaveCredits must follow for the new
 * total to reach the next run's LoadCredits.
 */
#include "race/credits.h"

#include <algorithm>
#include <cstdio>

#include "base/le_bytes.h"
#include "base/replacing_file.h"
#include "base/tea_cipher.h"
#include "platform/files.h"

int32_t Credits = 0;

namespace {

// The key of the counter file: fixed, so that every run reads what the
// last one wrote.
constexpr uint32_t kCreditsKey[4] = {0x5B1C7E93u, 0x2D84F06Au, 0xC93A51E7u, 0x7F0265B4u};

}  // namespace

void LoadCredits() {
  FILE* file = OpenFile(CREDITS_PATH, "rb");
  if (!file) return;
  uint8_t bytes[8];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (got != sizeof bytes) return;
  const uint32_t block[2] = {GetLe32(bytes), GetLe32(bytes + 4)};
  uint32_t plain[2];
  TeaDecipher(block, plain, kCreditsKey);
  if (plain[0] != plain[1] || plain[0] > static_cast<uint32_t>(MAX_CREDITS)) return;
  Credits = static_cast<int32_t>(plain[0]);
}

void SaveCredits() {
  const uint32_t value = static_cast<uint32_t>(Credits);
  const uint32_t plain[2] = {value, value};
  uint32_t block[2];
  TeaEncipher(plain, block, kCreditsKey);
  uint8_t bytes[8];
  PutLe32(bytes, block[0]);
  PutLe32(bytes + 4, block[1]);
  WriteReplacingBytes(CREDITS_PATH, bytes, sizeof bytes);
}

int32_t FinishCredits(int place, int counted, int playerCount, int aiSkill, int laps,
                      int fourthTrackHighConfig) {
  if (fourthTrackHighConfig) return playerCount > 1 && place == 0 ? 1 : 0;
  // Each counted player short of four costs one credit: a win among three gives 3 - 1 = 2, among
  // two 3 - 2 = 1.
  int32_t credits = std::max(0, std::max(0, 3 - place) - std::max(0, 4 - counted));
  // With aiSkill 3, a base of 2 becomes 4 for one lap, 8 for two and 16 for other lap counts.
  int doublings = laps == 1 ? std::max(0, aiSkill - 2) : laps == 2 ? std::max(0, aiSkill - 1) : aiSkill;
  // Stopping at the cap keeps the doubling from overflowing, however high aiSkill is.
  for (int i = 0; i < doublings && credits < MAX_CREDITS; ++i) credits *= 2;
  return std::min(credits, MAX_CREDITS);
}

int32_t AddCredits(int32_t credits) {
  // The sum is taken in 64 bits so that it cannot wrap before the cap applies.
  if (credits > 0) Credits = static_cast<int32_t>(std::min<int64_t>(int64_t{Credits} + credits, MAX_CREDITS));
  return Credits;
}
