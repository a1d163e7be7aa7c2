/*
 * Finds free ids by counting upward and testing each one against the race's slots, the client
 * records and the recent list. Issuing and recycling both push onto that list, so either one ages
 * the entries already there.
 */
#include "net/unique_id_recycle.h"

#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "net/multiplayer_state.h"
#include "net/network_debug.h"
#include "race/race.h"
#include "ui/message_list.h"

uint8_t RecentUniqueIds[RECENT_UNIQUE_IDS];

namespace {

void PushRecent(uint8_t id) {
  // Source and target overlap, which memmove allows; the last entry drops out.
  std::memmove(RecentUniqueIds + 1, RecentUniqueIds, RECENT_UNIQUE_IDS - 1);
  RecentUniqueIds[0] = id;
}

bool IdInUse(int id) {
  if (const Race* race = CurrentRace)
    for (int s = 0; s < race->playerCount && s < RACE_MAX_PLAYERS; ++s)
      if (race->slots[s].info.id == id) return true;
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c)
    if (ClientInfo[c].UCID == id) return true;
  for (uint8_t recent : RecentUniqueIds)
    if (recent == id) return true;
  return false;
}

void ShowDebugLine(const char* format, int id) {
  if (!NetworkDebug) return;
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, id);
  AddSystemMessage(line);
}

}  // namespace

uint8_t AssignUniqueId() {
  // 0 is never issued, since it marks an empty recent entry; the search ends at 255 without
  // testing it.
  int id = 1;
  while (id < 255 && IdInUse(id)) ++id;
  ShowDebugLine(TXT_3n_assgnuid, id);
  PushRecent(static_cast<uint8_t>(id));
  return static_cast<uint8_t>(id);
}

void RecycleUniqueId(uint8_t id, int show) {
  PushRecent(id);
  if (show) ShowDebugLine(TXT_3n_recycuid, id);
}
