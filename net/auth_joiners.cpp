/*
 * Keeps the host's short list of announced joiners and acts on the master's verdicts.
 * AuthorisePendingJoiner decodes a record and appends it to AuthJoiners unless a refusal applies,
 * and FindAuthJoiner matches a ticket against that list. ReportJoinAuthResult does not use the
 * list: it looks up a joiner of the handshake by id and sends either the track reply or a refusal.
 */
#include "net/auth_joiners.h"

#include <cstring>

#include "base/language.h"
#include "base/le_bytes.h"
#include "net/bans.h"
#include "net/join_handshake.h"
#include "net/join_handshake_local.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "ui/message_list.h"

AuthJoiner AuthJoiners[AUTH_JOINER_COUNT];
int32_t AuthJoinerCount = 0;

namespace {

enum AuthorisationAnswer : int {
  AA_ACCEPTED = 0,
  AA_BANNED = 1,
  AA_FULL = 2,
  AA_TRACK_CHANGING = 3,
  AA_JOIN_IN_PROGRESS = 4,
  AA_CLIENT_LEAVING = 5,
};

enum AuthorisationResult : uint8_t {
  AR_ADMITTED = 0,
  AR_ONLINE = 1,
  AR_GAME_PASSWORD = 2,
  AR_NOT_FOUND = 3,
};

}  // namespace

int AuthorisePendingJoiner(const uint8_t record[32]) {
  AuthJoiner joiner{};
  std::memcpy(joiner.userName, record, sizeof joiner.userName);
  joiner.userName[sizeof joiner.userName - 1] = 0;
  joiner.ticketId = GetLe32(record + 24);
  // Low byte first: bytes 0x34, 0x12 give 0x1234.
  joiner.ticketWordA = static_cast<uint16_t>(record[28] | record[29] << 8);
  joiner.ticketWordB = static_cast<uint16_t>(record[30] | record[31] << 8);
  // The order decides the answer when several refusals apply: a banned name on a full host gets 1,
  // not 2.
  if (IsUserBanned(joiner.userName)) return AA_BANNED;
  if (IsHostFull()) return AA_FULL;
  if (IsTrackChanging()) return AA_TRACK_CHANGING;
  if (IsJoinInProgress()) return AA_JOIN_IN_PROGRESS;
  if (IsClientLeaving()) return AA_CLIENT_LEAVING;
  // With six records kept, records 1 to 5 move down to 0 to 4, the count drops to 5 and the new
  // record takes slot 5.
  if (AuthJoinerCount >= AUTH_JOINER_COUNT) {
    std::memmove(&AuthJoiners[0], &AuthJoiners[1], sizeof(AuthJoiner) * (AUTH_JOINER_COUNT - 1));
    AuthJoinerCount = AUTH_JOINER_COUNT - 1;
  }
  AuthJoiners[AuthJoinerCount++] = joiner;
  return AA_ACCEPTED;
}

const AuthJoiner* FindAuthJoiner(uint32_t ticketId, uint16_t wordA, uint16_t wordB) {
  if (ticketId == 0) return nullptr;
  for (int i = 0; i < AuthJoinerCount && i < AUTH_JOINER_COUNT; ++i) {
    const AuthJoiner& a = AuthJoiners[i];
    if (a.ticketId == ticketId && a.ticketWordA == wordA && a.ticketWordB == wordB) return &a;
  }
  return nullptr;
}

void ClearAuthJoiners() {
  std::memset(AuthJoiners, 0, sizeof AuthJoiners);
  AuthJoinerCount = 0;
}

void ReportJoinAuthResult(const uint8_t reply[8]) {
  const int joiner = FindJoinerById(reply[0]);
  if (joiner < 0) {
    if (NetworkDebug) AddSystemMessage(TXT_3n_mstjnnfd);
    return;
  }
  // Stays in force for a result code the switch does not list.
  int refusal = NT_UNKNOWN_ERROR;
  switch (reply[1]) {
    case AR_ADMITTED:
      Joiners[joiner].masterUserId = GetLe32(reply + 4);
      SendTrackReply(joiner);
      return;
    case AR_ONLINE:
      refusal = NT_USER_ONLINE;
      break;
    case AR_GAME_PASSWORD:
      refusal = NT_GAME_PASSWORD;
      break;
    case AR_NOT_FOUND:
      refusal = NT_USER_NOT_FOUND;
      break;
    default:
      break;
  }
  SendRefusal(joiner, GetEnglishNumberedText(refusal));
}
