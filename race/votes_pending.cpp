/*
 * Leaves vote processing empty and restarts a race directly, without a countdown.
 */
#include "race/votes_pending.h"

#include "race/game_session.h"
#include "race/race.h"

int32_t VoteOutcome = 0;
int32_t VoteCountdown = 0;

void ProcessVotes(GameSession*) {}

void VoteRestart() {
  if (CurrentSession && CurrentRace) StartRace(CurrentSession, 0, 0, 0);
}
