/*
 * Answers questions about the session from the client table and a few flags, and sets or resets
 * single fields of the records. Loops over the records in use stop at both ConnectionCount and
 * MAX_CLIENTS, while the resets of ready flags and votes run over the whole table.
 * ClearTrackLoaded wipes the marks that the two loaded-track queries later test; these differ in
 * whether the host's record 0 counts.
 */
#include "net/multiplayer_state.h"

#include <cstring>

#include "base/language_texts.h"
#include "base/program_mode.h"
#include "base/string_helpers.h"
#include "net/busy_refusal.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "race/player_choice.h"
#include "race/player_info.h"
#include "race/race.h"
#include "vehicle/car_models.h"
#include "world/world.h"

IPClientInfo ClientInfo[MAX_CLIENTS];
char JoinedHostName[32];
int32_t RaceStartRequested = 0;
int32_t HostFlags = 0;

bool IsGuestGame() { return InMultiplayer && !ServerSide; }

bool IsMultiplayerHost() { return InMultiplayer && ServerSide; }

bool IsGuest() { return !ServerSide; }

bool IsClientInUse(int client) { return client >= 0 && client < ConnectionCount && client < MAX_CLIENTS; }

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
  // UCID 0 means no id, so it must not match a record without one. The search starts at 1, which
  // frees 0 to mean not found; the host's own UCID therefore gives 0 too.
  if (ucid == 0) return 0;
  const int count = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  for (int c = 1; c < count; ++c)
    if (ClientInfo[c].UCID == ucid) return c;
  return 0;
}

IPClientInfo* FindClientRecordByUcid(uint8_t ucid) {
  const int c = FindClientByUcid(ucid);
  return c ? &ClientInfo[c] : nullptr;
}

bool IsOwnLiveConnection(int client) { return client == OwnConnection && !MprPlayback; }

const char* ControlTextOfFlags(uint16_t flags) {
  if (flags & 0x0020) return TXT_3n_ctl_mous;
  if (flags & PIF_KB_STEER0) return TXT_3n_ctl_kbms;
  if (flags & PIF_KB_STEER1) return TXT_3n_ctl_kbno;
  if (flags & PIF_KB_STEER2) return TXT_3n_ctl_kbst;
  return TXT_3n_ctl_whel;
}

void SetClientControlText(int slot) {
  const Race* race = CurrentRace;
  if (!race || slot < 0 || slot >= race->playerCount || slot >= RACE_MAX_PLAYERS) return;
  const PlayerInfo& info = race->slots[slot].info;
  if (info.kind != PK_LOCAL && info.kind != PK_REMOTE) return;
  if (!IsClientInUse(info.connection)) return;
  ClientInfo[info.connection].controlText = ControlTextOfFlags(info.flags);
}

void ClearTrackLoaded() {
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c) ClientInfo[c].trackLoaded = 0;
}

namespace {

bool HaveLoadedTrackFrom(int first) {
  for (int c = first; c < ConnectionCount && c < MAX_CLIENTS; ++c)
    if (!ClientInfo[c].trackLoaded) return false;
  return true;
}

}  // namespace

bool HaveGuestsLoadedTrack() {
  // Record 0 is skipped below, so this machine's own loading is tested here instead. With no
  // guests the loop has nothing to refuse and the result is true.
  if (CurrentWorld && CurrentWorld->IsLoading()) return false;
  return HaveLoadedTrackFrom(1);
}

bool HaveAllLoadedTrack() { return HaveLoadedTrackFrom(0); }

void RequestRaceStart() { RaceStartRequested = 1; }

bool IsTrackChanging() { return TrackChanging || WorldLoadingFlag || (CurrentWorld && CurrentWorld->IsLoading()); }

int GetRaceLaps() {
  if (!CurrentRace || RacePhase == RP_QUALIFY) return 0;
  return CurrentRace->laps;
}

bool IsSelectedCarAllowed() {
  if (ProgramMode == MODE_NORMAL) {
    const int model = FindCarCode(PlayerChoice.selectedCar);
    // The range test comes first because a negative shift count is undefined. Index 2, for
    // example, tests bit 2 of AllowedCars.
    if (model >= 0 && model < 8 && (AllowedCars >> model & 1)) return true;
  }
  PlayerChoice.selectedCar[0] = 0;
  return false;
}

bool IsIdInList(const uint8_t* packet, int length, uint8_t id) {
  if (!packet || length < 4) return false;
  int n = packet[1];
  // The count byte is cut to the ids that fit: a count of 20 in a packet of 12 bytes checks only 8
  // ids, bytes 4 to 11.
  if (n > length - 4) n = length - 4;
  for (int i = 0; i < n; ++i)
    if (packet[4 + i] == id) return true;
  return false;
}
