#include "net/unique_id_recycle.h"

#include <cstring>

uint8_t RecentUniqueIds[RECENT_UNIQUE_IDS];

void RecycleUniqueId(uint8_t id, int show) {
  (void)show;
  std::memmove(RecentUniqueIds + 1, RecentUniqueIds, RECENT_UNIQUE_IDS - 1);
  RecentUniqueIds[0] = id;
}
