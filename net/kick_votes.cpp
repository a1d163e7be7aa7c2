/*
 * Runs the kick and ban votes among guests, on the host and on the guests. On the host a request
 * enters at ReadVoteRequest, which counts the kickVoted marks and either sends out the new state
 * or goes straight to CompleteVote; a guest mirrors what ReadVoteStatus receives. VoteInProgress,
 * VoteTarget and VoteTargetUser carry the vote between calls, so they must be set before a status
 * is shown or a vote completed. CompleteVote and CancelVote both finish with ClearKickVote, so
 * that the next vote starts with no marks.
 */
#include "net/kick_votes.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/game_kind.h"
#include "base/language_texts.h"
#include "gfx/palette.h"
#include "net/client_connections.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/insim_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "race/votes.h"
#include "ui/message_list.h"

int32_t VoteInProgress = 0;
int32_t VoteTarget = 0;
int32_t VoteTimeLeft = 0;
char VoteTargetUser[24];

namespace {

constexpr int kNameField = 24;   // the player name before the plate of nameAndPlate
constexpr int kOrange = 15;      // palette index of the kick line

// Client 0 is the host, which neither votes by packet nor can be voted out, so the index must be
// at least 1.
bool IsGuestInUse(int client) { return client >= 1 && IsClientInUse(client); }

// The first 24 bytes of a record's name or user name, terminated.
void CopyField(char out[kNameField + 1], const char* field) {
  // The field may fill all 24 bytes without a terminator, so the copy has one byte more for it.
  std::memcpy(out, field, kNameField);
  out[kNameField] = 0;
}

void SendToJoinedGuests(const uint8_t packet[VOTE_PACKET_SIZE]) {
  const int joined = CountJoinedConnections();
  // i numbers connections, not clients; the loop relies on the joined connections filling the
  // first entries of the table.
  for (int i = 0; i < joined; ++i) SendIndividual(i, packet, VOTE_PACKET_SIZE);
}

// The vote's user is kicked; a ban vote also bans the user name for 12
// hours (0 days), when it is a valid one.
void KickOrBanUser(int target, int ban) { KickOrBanClient(target, ban, 0); }

void ShowCompleted(int voter) {
  if (!IsClientInUse(voter)) return;
  char name[kNameField + 1];
  CopyField(name, ClientInfo[voter].nameAndPlate);
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, TXT_3n_votecmpl, name);
  AddSystemMessage(line);
}

}  // namespace

void ClearKickVote() {
  VoteInProgress = VoteTarget = VoteTimeLeft = 0;
  for (IPClientInfo& c : ClientInfo) c.kickVoted = 0;
}

void ShowVoteStatus(const uint8_t packet[VOTE_PACKET_SIZE]) {
  const int target = packet[2], voter = packet[5];
  // Both indices come from packet bytes, so they are checked before the names are looked up in the
  // client table.
  if (!IsClientInUse(voter) || !IsClientInUse(target)) return;
  char voterName[kNameField + 1], targetName[kNameField + 1], user[kNameField + 1];
  CopyField(voterName, ClientInfo[voter].nameAndPlate);
  CopyField(targetName, ClientInfo[target].nameAndPlate);
  CopyField(user, VoteTargetUser);
  const char* word = packet[1] == VOTE_BAN ? TXT_3n_vkbanwrd : TXT_3n_vkdiscon;
  const char* press = voter == OwnConnection ? "" : TXT_3n_press1vt;
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, TXT_3n_votedtox, voterName, word, targetName, user, packet[3], packet[4], press);
  AddSystemMessage(line);
}

void ReadVoteRequest(int voter, const uint8_t* packet, int length) {
  if (!ServerSide || !packet || length < VOTE_PACKET_SIZE) return;
  const int kind = packet[1], target = packet[2];
  // Both index the client table: only guests in use take part.
  if (!IsGuestInUse(voter) || !IsGuestInUse(target)) return;
  if (kind != VOTE_KICK && kind != VOTE_BAN) return;
  if (ClientInfo[target].admin) return;
  // While a vote runs, only a first agreement to that same vote gets through; a repeated one would
  // otherwise restart the time left below.
  if (VoteInProgress && (kind != VoteInProgress || target != VoteTarget || ClientInfo[voter].kickVoted)) return;
  // The user a vote is about is noted when it begins, so that a vote that
  // one guest completes at once still names whom it kicks.
  if (!VoteInProgress) std::memcpy(VoteTargetUser, ClientInfo[target].userName, sizeof VoteTargetUser);
  ClientInfo[voter].kickVoted = 1;
  int votes = 0;
  for (int c = 1; c < ConnectionCount && c < MAX_CLIENTS; ++c) votes += ClientInfo[c].kickVoted ? 1 : 0;
  // ConnectionCount includes the host, though only guests are counted: with the host and 5 guests
  // it is 6, so (6 + 1) / 2 = 3 votes are needed; with 2 guests it is 3, so 2 are.
  const int needed = (ConnectionCount + 1) / 2;
  if (votes >= needed) {
    // CompleteVote takes the kind and target from these globals, and a vote decided by its very
    // first request has not set them yet.
    VoteInProgress = kind, VoteTarget = target;
    CompleteVote(voter);
    return;
  }
  // Each counted agreement that falls short of the goal starts the 12 s afresh.
  VoteTimeLeft = KICK_VOTE_LIFETIME_MS;
  VoteInProgress = kind;
  VoteTarget = target;
  const uint8_t status[VOTE_PACKET_SIZE] = {PKT_VOTE_STATUS,
                                            static_cast<uint8_t>(kind),
                                            static_cast<uint8_t>(target),
                                            static_cast<uint8_t>(votes),
                                            static_cast<uint8_t>(needed),
                                            static_cast<uint8_t>(voter),
                                            0,
                                            0};
  ShowVoteStatus(status);
  SendToJoinedGuests(status);
}

void ReadVoteStatus(int client, const uint8_t* packet, int length) {
  if (ServerSide || client != 0 || !packet || length < VOTE_PACKET_SIZE) return;
  const int kind = packet[1], target = packet[2], voter = packet[5];
  if (kind != 0) {
    if (!IsClientInUse(target) || !IsClientInUse(voter)) return;
    VoteInProgress = kind;
    VoteTarget = target;
    // ShowVoteStatus prints VoteTargetUser, so the name has to be copied before the call.
    std::memcpy(VoteTargetUser, ClientInfo[target].userName, sizeof VoteTargetUser);
    ShowVoteStatus(packet);
    return;
  }
  VoteInProgress = 0;
  VoteTarget = target;
  if (target == 0)
    AddSystemMessage(TXT_3a_votecncl);
  else
    ShowCompleted(voter);
}

void CastVote() {
  if (!VoteInProgress) {
    AddSystemMessage(TXT_3n_novoteip);
    return;
  }
  if (ServerSide) {
    CompleteVote(0);
    return;
  }
  const uint8_t packet[VOTE_PACKET_SIZE] = {PKT_VOTE, static_cast<uint8_t>(VoteInProgress),
                                            static_cast<uint8_t>(VoteTarget), 0, 0, 0, 0, 0};
  // SendIndividual takes a connection number, so the one serving client 0 is looked up; without it
  // nothing is sent.
  const int host = FindClientConnection(0);
  if (host >= 0) SendIndividual(host, packet, VOTE_PACKET_SIZE);
}

void CompleteVote(int voter) {
  const int target = VoteTarget;
  if (IsGuestInUse(target)) {
    const int joined = CountJoinedConnections();
    for (int i = 0; i < joined; ++i) {
      if (NetConnections[i].clientIndex != target) continue;
      // The comparison ignores case. When the index now belongs to a user of another name nobody
      // is kicked, yet the vote is still reported as completed and cleared.
      if (strncasecmp(ClientInfo[target].userName, VoteTargetUser, sizeof VoteTargetUser) != 0) continue;
      char name[kNameField + 1];
      CopyField(name, ClientInfo[target].nameAndPlate);
      AddMessagePair(TXT_3n_kickcoln, name, &Palette[kOrange]);
      KickOrBanUser(target, VoteInProgress == VOTE_BAN);
    }
  }
  ShowCompleted(voter);
  const uint8_t done[VOTE_PACKET_SIZE] = {PKT_VOTE_STATUS, 0, 1, 0, 0, static_cast<uint8_t>(voter), 0, 0};
  SendToJoinedGuests(done);
  // Cleared last, since the kick above reads VoteInProgress to tell a ban from a kick.
  ClearKickVote();
}

int CancelVote() {
  int sent = 0;
  if (ServerSide && InMultiplayer && !MprPlayback && VoteInProgress) {
    const uint8_t cancelled[VOTE_PACKET_SIZE] = {PKT_VOTE_STATUS, 0, 0, 0, 0, 0, 0, 0};
    SendToJoinedGuests(cancelled);
    sent = 1;
  }
  ClearKickVote();
  return sent;
}

bool AnyRaceVote() {
  if (VoteOutcome) return true;
  // Starts at client 0, because the host's race vote counts too, unlike in the kick vote.
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c)
    if (ClientInfo[c].voteKind) return true;
  return false;
}

void ResetReadyAndVotes() {
  ClearReadyFlags();
  // Asked before the votes and VoteOutcome are cleared; afterwards AnyRaceVote would find nothing
  // and InSim would not be told.
  if (AnyRaceVote()) InSimSendVoteCancel();
  VoteOutcome = VoteCountdown = 0;
  ClearVotes();
}

void CancelVoteAndReset() {
  const int sent = CancelVote();
  // CancelVote leaves the race votes alone, so they can still be asked about here. The two
  // branches keep it to one "Vote cancelled" line when both sorts of vote were pending.
  if (AnyRaceVote()) {
    ResetReadyAndVotes();
    AddSystemMessage(TXT_3a_votecncl);
  } else if (sent) {
    AddSystemMessage(TXT_3a_votecncl);
  }
}

void LapseKickVote(int32_t elapsedMs) {
  if (!ServerSide || !VoteInProgress || VoteTimeLeft == 0) return;
  // With frames of 16 ms the 12000 reach 0 after 750 frames; a long frame may take the value below
  // 0, which ends the vote just the same.
  VoteTimeLeft -= elapsedMs;
  if (VoteTimeLeft > 0) return;
  if (CancelVote()) AddSystemMessage(TXT_3a_votecncl);
}
