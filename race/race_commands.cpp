/*
 * Carries out one race command for the connection that sent it. The second packet byte selects the
 * action, and an unknown value does nothing. Votes are passed on, time-rate changes need a playing
 * replay, and a spectate request removes first the car, then the slot of one human player.
 */
#include "race/free_view.h"
#include "race/race_commands.h"

#include <cstdio>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/votes.h"
#include "vehicle/car.h"

#include "race/network_calls.h"
#include "race/frame_stream.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/session_keys.h"
#include "race/time_rate.h"

namespace {

// The connection's first human player leaves the race for the spectators.
void JoinSpectators(int connection) {
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount; ++i) {
    PlayerSlot& slot = race->slots[i];
    if (slot.info.connection != connection || (slot.info.kind != PK_LOCAL && slot.info.kind != PK_REMOTE)) continue;
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, TXT_3a_joinspec, slot.info.name);
    AddSystemMessage(text);
    if (slot.car) {
      // Reported first, while the car still exists and sits in its slot.
      slot.car->ReportDistance(&slot);
      RemovePlayerCar(&slot);
    }
    race->RemovePlayer(i);
    // RemovePlayer has moved the later slots down, so i may now name another player and the loop
    // must not go on.
    return;
  }
}

}  // namespace

void ReadRaceCommand(GameSession* session, int connection, const uint8_t* packet) {
  if (!packet) return;
  PostponeRaceSync();
  if (IsPlayerConnecting() || !session) return;
  switch (packet[1]) {
    case RACE_COMMAND_VOTE_END:
    case RACE_COMMAND_VOTE_RESTART:
    case RACE_COMMAND_VOTE_QUALIFY:
      // Actions 0, 1 and 2 become votes 1, 2 and 3.
      ReadVoteCommand(connection, packet[1] + 1);
      break;
    case RACE_COMMAND_SPECTATE:
      JoinSpectators(connection);
      break;
    case RACE_COMMAND_CANCEL_VOTE:
      AddSystemMessage(TXT_3a_votecncl);
      ResetRaceVotes();
      break;
    case RACE_COMMAND_PAUSE:
      GamePaused = !GamePaused;
      FreeViewPauseChanged();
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
