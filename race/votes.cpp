/*
 * Collects end, restart and qualify requests into one pending outcome and carries it out when its
 * countdown ends. Connection 0 sets VoteOutcome directly in ReadVoteCommand; requests from other
 * connections are stored per connection and tallied by ProcessVotes, which counts only while no
 * outcome is pending. Both ways fill VoteOutcome and VoteCountdown before calling
 * PrepareVoteOutcome, and CarryOutVote resets the pair before it ends or restarts the race.
 */
#include "race/votes.h"

#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "race/network_calls.h"
#include "race/frame_stream.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/replay_control.h"

int32_t VoteOutcome = 0;
int32_t VoteCountdown = 0;

namespace {

constexpr int32_t kVoteDelayFrames = 300;     // a counted vote, or a host's with several connections
constexpr int32_t kLoneHostDelayFrames = 100; // the host's decision with only its own connection

// Shows a text with the connection's player name (the first 24 bytes of
// its name and plate) in its %s.
void ConnectionMessage(const char* format, int connection) {
  char name[25] = {};
  // The copy may fill all 24 bytes without a terminator, hence the extra byte; a null result
  // leaves the name empty.
  if (const char* client = ConnectionNameAndPlate(connection)) std::memcpy(name, client, 24);
  name[24] = 0;
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, format, name);
  AddSystemMessage(text);
}

const char* VotedText(int kind) {
  return kind == VOTE_END_RACE ? TXT_3a_votedend : kind == VOTE_RESTART ? TXT_3a_votedrst : TXT_3a_votedqua;
}

bool OwnsSlot(const Race* race, int connection) {
  for (int i = 0; i < race->playerCount; ++i)
    if (race->slots[i].info.connection == connection) return true;
  return false;
}

}  // namespace

void PrepareVoteOutcome(int kind) {
  if (ServerSide && kind == VOTE_RESTART) SendRaceStartOrder();
}

void ReadVoteCommand(int connection, int kind) {
  if (kind < VOTE_END_RACE || kind > VOTE_QUALIFY || connection < 0 || connection >= MAX_CLIENTS) return;
  NotifyInSimVoteCast(connection, kind);
  if (connection == 0) {
    VoteOutcome = kind;
    NotifyInSimVoteDecided(kind);
    VoteCountdown = ConnectionCount == 1 ? kLoneHostDelayFrames : kVoteDelayFrames;
    // The next ProcessVotes call takes 0 to -1, which is not above 0, so the end is carried out in
    // that call.
    if (kind == VOTE_END_RACE && !InMultiplayer) VoteCountdown = 0;  // a single player's end is immediate
    PrepareVoteOutcome(kind);
    return;
  }
  ConnectionMessage(VotedText(kind), connection);
  SetConnectionVote(connection, kind);
}

int CountVoters() {
  const Race* race = CurrentRace;
  if (!race) return 0;
  int voters = 0;
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c) voters += OwnsSlot(race, c);
  return voters;
}

void CarryOutVote(GameSession* session, int outcome) {
  AutoSaveReplay(session);
  GamePaused = 0;
  VoteOutcome = 0;
  VoteCountdown = 0;
  Race* race = CurrentRace;
  switch (outcome) {
    case VOTE_END_RACE:
      session->physics.AddRaceCars();
      ClearReadyToStart();
      session->running = 0;
      GameState = GAME_IDLE;
      RacePhase = RP_NONE;
      break;
    case VOTE_RESTART:
    case VOTE_QUALIFY:
      RacePhase = outcome == VOTE_RESTART ? RP_RACE : RP_QUALIFY;
      if (race) race->carsLoaded = 1;
      ClearRaceVotes();
      StartRace(session, 0, 0, 0);
      break;
    default: break;
  }
  PostponeRaceSync();
}

void ProcessVotes(GameSession* session) {
  if (GameState == GAME_IDLE || !session) return;
  Race* race = CurrentRace;
  if (!race) return;
  if (race->playerCount == 0 && !IsPlayerConnecting() && ConnectionCount < 2) {
    CarryOutVote(session, VOTE_END_RACE);
    return;
  }
  if (VoteOutcome) {
    // The decrement comes first: a countdown of 300 returns 299 times and acts on the 300th call.
    if (--VoteCountdown > 0) return;
    CarryOutVote(session, VoteOutcome);
    return;
  }
  if (race->playerCount == 0) return;
  const int voters = CountVoters();
  int votes[4] = {};
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c) {
    const int vote = ConnectionVote(c);
    if (!vote) continue;
    if (ExpireConnectionVote(c)) {
      ConnectionMessage(TXT_3a_voteexpd, c);
      continue;
    }
    // The upper bound keeps the index inside votes[4]; connections without a slot are left out, as
    // in CountVoters.
    if (OwnsSlot(race, c) && vote <= VOTE_QUALIFY) ++votes[vote];
  }
  // 5 voters need 3 votes, 4 need 2 and 1 needs 1.
  const int need = (voters + 1) / 2;
  // Going from the highest kind down settles ties: with 4 voters, two restart and two qualify
  // votes give qualify.
  for (int kind = VOTE_QUALIFY; kind >= VOTE_END_RACE; --kind) {
    // With no voters need is 0, so asking for at least one vote keeps an empty tally from deciding
    // anything.
    if (votes[kind] > 0 && votes[kind] >= need) {
      PostponeRaceSync();
      VoteOutcome = kind;
      NotifyInSimVoteDecided(kind);
      VoteCountdown = kVoteDelayFrames;
      PrepareVoteOutcome(kind);
      return;
    }
  }
}
