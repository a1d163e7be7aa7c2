#include "net/track_change_request.h"

#include <strings.h>

#include <cstring>

#include "base/string_helpers.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "net/insim_packets.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "net/lobby_calls.h"
#include "world/track_table.h"
#include "world/world.h"

void SendTrackChangeRequest(const uint8_t packet[36]) {
  if (IsGuestGame())
    SendToHost(packet, BUNDLE_CHANGE_TRACK_SIZE);
  else
    AddFramePacket(packet, BUNDLE_CHANGE_TRACK_SIZE);
}

void ReadTrackChangeRequest(const uint8_t* p) {
  if ((CurrentWorld && CurrentWorld->IsLoading()) || GameState != GAME_IDLE) return;
  // The name is to open files: it must end within its 32 bytes and name a
  // track of the built-in table.
  char track[sizeof SelectedTrack];
  std::memcpy(track, p + 4, sizeof track);
  if (!std::memchr(track, 0, sizeof track)) return;
  // Another track than the selected one is tried before anything changes
  // (a name outside the table is refused there, with its message).
  if (strcasecmp(track, SelectedTrack) != 0 && !LobbyCanLoadTrack(track)) return;
  const TrackTableEntry* entry = FindTrack(track);
  if (!entry) return;
  CopyBounded(track, entry->name, sizeof track);
  PostponeSync();
  const bool different = strcasecmp(track, SelectedTrack) != 0 || p[1] != TrackChoice.config;
  const char* fourth = TrackTableEntryAt(BUILT_IN_TRACK_COUNT - 1)->name;
  const bool hotLap = CurrentRace && CurrentRace->hotLapMode;
  if (!hotLap && strcasecmp(SelectedTrack, fourth) == 0 && strcasecmp(track, fourth) != 0) RaceLaps = 5;
  std::memcpy(SelectedTrack, track, sizeof SelectedTrack);
  TrackChoice.config = p[1];
  TrackChoice.reversed = p[2];
  TrackChoice.weather = p[3];
  LobbyApplyTrackSelection();
  ClearReadyFlags();
  if (different && CurrentRace) {
    CurrentRace->FreePlayerSlots();
    CurrentRace->playerCount = 0;
    InSimSendRaceClear();
  }
}
