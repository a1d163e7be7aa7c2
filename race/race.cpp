#include "race/race.h"

Race* CurrentRace = nullptr;

PlayerSlot* Race::FindLocalPlayer() {
  for (int i = 0; i < playerCount && i < RACE_SLOTS; ++i)
    if (slots[i].kind == PK_LOCAL) return &slots[i];
  return nullptr;
}
