#include "race/credits.h"

#include <algorithm>

int32_t Credits = 0;

void LoadCredits() {}

int32_t FinishCredits(int place, int counted, int playerCount, int aiSkill, int laps,
                      int fourthTrackHighConfig) {
  if (fourthTrackHighConfig) return playerCount > 1 && place == 0 ? 1 : 0;
  int32_t credits = std::max(0, std::max(0, 3 - place) - std::max(0, 4 - counted));
  int doublings = laps == 1 ? std::max(0, aiSkill - 2) : laps == 2 ? std::max(0, aiSkill - 1) : aiSkill;
  for (int i = 0; i < doublings && credits < MAX_CREDITS; ++i) credits *= 2;
  return std::min(credits, MAX_CREDITS);
}

int32_t AddCredits(int32_t credits) {
  if (credits > 0) Credits = static_cast<int32_t>(std::min<int64_t>(int64_t{Credits} + credits, MAX_CREDITS));
  return Credits;
}
