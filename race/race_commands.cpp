#include "race/race_commands.h"

#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/session_keys.h"
#include "race/time_rate.h"

void ReadRaceCommand(GameSession* session, int connection, const uint8_t* packet) {
  (void)connection;  // every machine acts on pause and time rate alike
  if (!packet) return;
  PostponeSync();
  if (PlayerConnecting || !session) return;
  switch (packet[1]) {
    case RACE_COMMAND_PAUSE:
      // The free view hears of it once it exists.
      GamePaused = !GamePaused;
      break;
    case RACE_COMMAND_SLOWER:
      if (session->replayPlaying) SlowTime();
      break;
    case RACE_COMMAND_FASTER:
      if (session->replayPlaying) SpeedUpTime();
      break;
    default: break;
  }
}
