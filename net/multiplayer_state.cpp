#include "net/multiplayer_state.h"

#include "race/race.h"

IPClientInfo ClientInfo[MAX_CLIENTS];
char JoinedHostName[32];
int32_t RaceStartRequested = 0;
int32_t HostFlags = 0;
int32_t LastPlayerId = 0;

bool IsGuestGame() { return InMultiplayer && !ServerSide; }

uint8_t AssignUniqueId() {
  for (int tried = 0; tried < 255; ++tried) {
    LastPlayerId = LastPlayerId % 255 + 1;
    if (!CurrentRace || !CurrentRace->FindPlayerById(static_cast<uint8_t>(LastPlayerId))) break;
  }
  return static_cast<uint8_t>(LastPlayerId);
}

void ClearReadyFlags() {
  for (IPClientInfo& c : ClientInfo) c.ready = 0;
}

void IPClientInfo::SetVote(int kind) {
  voteKind = static_cast<uint8_t>(kind);
  voteLife = VOTE_LIFETIME_FRAMES;
}

void ClearVotes() {
  for (IPClientInfo& c : ClientInfo) c.voteKind = 0, c.voteLife = 0;
}

int FindClientByUcid(uint8_t ucid) {
  if (ucid == 0) return 0;
  const int count = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  for (int c = 1; c < count; ++c)
    if (ClientInfo[c].UCID == ucid) return c;
  return 0;
}
