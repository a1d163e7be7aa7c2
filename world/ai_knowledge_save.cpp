/*
 * Saves the knowledge of each AI driver in the race whose knowledge changed and is not empty, then
 * resets that driver.
 */
#include "world/ai_driver.h"
#include "world/race_reader.h"

void SaveAiDriverKnowledge() {
  for (int i = 0; i < RacePlayerCount(); ++i) {
    AiDriver* d = RacePlayer(i).ai;
    if (!d || !d->knowledgeChanged || d->knowledge.count <= 0) continue;
    d->SaveParams();
    d->SaveKnowledge();
    d->Reset();
    d->knowledgeChanged = 0;
  }
}
