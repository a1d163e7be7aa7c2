/*
 * Turns a player's wish to end, restart or qualify a race into one race command, or into a
 * reported refusal. Each entry point first checks its own obstacles, then hands over to
 * SendRaceVote, which holds a guest to its spacing and drops repeats. The time of a guest's last
 * vote is kept between calls and shared by the three kinds.
 */
#include "net/race_votes.h"

#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "net/busy_refusal.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/session_keys.h"
#include "race/votes.h"
#include "world/layout_checkpoints.h"
#include "world/track_path.h"
#include "world/world.h"

int32_t LastRaceVoteMs = 0;
int32_t LastRaceVoteSent = 0;

namespace {

constexpr int32_t kGuestVoteSpacingMs = 4000;

int SendRaceVote(int kind, int32_t action) {
  if (IsGuestGame()) {
    // After a vote at clock 10000, one at 13999 returns 0 and one at 14000 passes. The time is
    // renewed before the repeat check below, so a repeat that sends nothing still starts a new
    // wait.
    if (LastRaceVoteSent && GameClockMs - LastRaceVoteMs < kGuestVoteSpacingMs) return 0;
    LastRaceVoteSent = 1;
    LastRaceVoteMs = GameClockMs;
  }
  // An OwnConnection out of range falls back to record 0, which keeps the index inside ClientInfo.
  const int own = OwnConnection >= 0 && OwnConnection < MAX_CLIENTS ? OwnConnection : 0;
  if (ClientInfo[own].voteKind == kind) return 1;
  SendRaceCommand(action);
  return 1;
}

}  // namespace

bool IsQualifyingEnabled() {
  const World* world = CurrentWorld;
  return QualifyMinutes != 0 && RaceLaps != 0 && world && world->currentPath &&
         (world->currentPath->flags & PATH_CLOSED);
}

int VoteEndRace() {
  if (PlayerConnecting) {
    ReportPlayerConnecting(TXT_3a_endracwd);
    return 0;
  }
  return SendRaceVote(VOTE_END_RACE, RACE_COMMAND_VOTE_END);
}

int VoteRestart() {
  if (PlayerConnecting) {
    ReportPlayerConnecting(TXT_3a_startrwd);
    return 0;
  }
  if (InMultiplayer && LayoutCheckpoints.autocrossStart && CurrentRace && CurrentRace->playerCount > 1) {
    SendRaceCommand(RACE_COMMAND_SPECTATE);
    AutoJoinPending = 1;
    return 1;
  }
  return SendRaceVote(VOTE_RESTART, RACE_COMMAND_VOTE_RESTART);
}

int VoteQualify() {
  if (LayoutCheckpoints.autocrossStart) {
    ReportCantQualify(TXT_3a_autocrwd);
    return 0;
  }
  // Zero laps also make IsQualifyingEnabled false, so this test must come first for the practice
  // text to be given.
  if (RaceLaps == 0) {
    ReportCantQualify(TXT_3a_practiwd);
    return 0;
  }
  if (!IsQualifyingEnabled()) {
    ReportCantQualify(TXT_3a_notenawd);
    return 0;
  }
  if (PlayerConnecting) {
    ReportPlayerConnecting(TXT_3a_qualifwd);
    return 0;
  }
  return SendRaceVote(VOTE_QUALIFY, RACE_COMMAND_VOTE_QUALIFY);
}
