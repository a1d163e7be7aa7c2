#include "race/session_view_pending.h"

#include "app/config.h"
#include "race/game_session.h"
#include "race/race.h"

void SetInCarView(GameSession* session) { ApplyViewMode(session, CfgDriverPosView ? 4 : 3); }

void CycleViewedCar(GameSession* session, int forwards) {
  Race* race = CurrentRace;
  if (!session || !race || race->playerCount <= 0) return;
  const int n = race->playerCount < RACE_MAX_PLAYERS ? race->playerCount : RACE_MAX_PLAYERS;
  int from = -1;
  for (int i = 0; i < n; ++i)
    if (race->slots[i].car && race->slots[i].car == session->viewedCar) from = i;
  for (int k = 1; k <= n; ++k) {
    int i = forwards ? from + k : from - k;
    i = ((i % n) + n) % n;
    if (race->slots[i].car) {
      SetViewedCar(session, race->slots[i].car);
      return;
    }
  }
}
