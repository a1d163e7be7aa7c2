/*
 * Tests the phase before the laps, so qualifying is named even without a race.
 */
#include "race/session_texts.h"

#include "app/language.h"
#include "race/game_state.h"
#include "race/race.h"

const char* GetSessionTypeName() {
  if (RacePhase == RP_QUALIFY) return TXT_3a_sesnqual;
  if (!CurrentRace || CurrentRace->laps == 0) return TXT_3a_sesnprac;
  return TXT_3a_sesnrace;
}
