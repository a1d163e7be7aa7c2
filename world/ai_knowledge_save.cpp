#include "race/race.h"
#include "world/ai_driver.h"

void SaveAiDriverKnowledge() {
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    AiDriver* d = race->slots[i].ai;
    if (!d || !d->knowledgeChanged || d->knowledge.count <= 0) continue;
    d->SaveParams();
    d->SaveKnowledge();
    d->Reset();
    d->knowledgeChanged = 0;
  }
}
