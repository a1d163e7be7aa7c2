#include "race/race.h"

#include <cstdio>

#include "app/language_texts.h"
#include "app/message_list.h"

Race* CurrentRace = nullptr;

void Race::InvalidateHotLap(int reason) {
  bool changed = false;
  if (hotLapState == HOT_LAP_VALID) {
    hotLapState = HOT_LAP_INVALID;
    changed = true;
  }
  if (nextHotLapState == HOT_LAP_VALID) {
    nextHotLapState = HOT_LAP_INVALID;
    changed = true;
  }
  if (!changed) return;
  const char* why = reason == HOT_LAP_REASON_WALL     ? TXT_5r_hl_wall_
                    : reason == HOT_LAP_REASON_OBJECT ? TXT_5r_hlobject
                                                      : TXT_5r_hlground;
  char text[128];
  std::snprintf(text, sizeof text, TXT_5r_hotlapiv, why);
  AddSystemMessage(text);
}

PlayerSlot* Race::FindLocalPlayer() {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (slots[i].playerKind == PLAYER_LOCAL) return &slots[i];
  return nullptr;
}
