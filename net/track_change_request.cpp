#include "net/track_change_request.h"

#include <strings.h>

#include <cstring>

#include "base/game_kind.h"
#include "base/language.h"
#include "base/string_helpers.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_commands.h"
#include "net/individual_packets.h"
#include "net/insim_packets.h"
#include "net/multiplayer_state.h"
#include "net/master_packets.h"
#include "net/packet_to_master.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/layout_files.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "net/lobby_calls.h"
#include "world/track_table.h"
#include "ui/message_list.h"
#include "world/world.h"

int32_t TrackLoadReportDue = 0;

namespace {

constexpr uint8_t kTrackLoaded[4] = {PKT_TRACK_LOADED, 0, 0, 0};

// The host hears once that this computer has the changed track loaded.
void ReportTrackLoadedWhenReady() {
  if (!TrackLoadReportDue || !CurrentWorld || CurrentWorld->IsLoading()) return;
  TrackLoadReportDue = 0;
  SendToHost(kTrackLoaded, sizeof kTrackLoaded);
}

}  // namespace

void SendTrackChangeRequest(const uint8_t packet[36]) { SendToHost(packet, BUNDLE_CHANGE_TRACK_SIZE); }

int AcceptTrackChangeRequest(int client, const uint8_t* packet) {
  const char* refusal = nullptr;
  if (InMultiplayer && GameState == GAME_RACE)
    refusal = TXT_3n_cntchtrr;
  else if (InMultiplayer && PlayerConnecting)
    refusal = TXT_3n_plyrjoin;
  else if (InMultiplayer && IsTrackChanging())
    refusal = TXT_3a_info_chg;
  if (refusal) {
    if (client == OwnConnection)
      AddErrorMessage(refusal);
    else
      ReplyText(refusal, client);
    return 0;
  }
  AddFramePacket(packet, BUNDLE_CHANGE_TRACK_SIZE);
  // A guest's request goes out at once; this computer's own goes with the
  // bundle of this frame, which the track selection reads back.
  if (client != OwnConnection) SendFrameBundle();
  ClearTrackLoaded();
  return 1;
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
  if (ServerSide) TrackChanging = 1;
  PostponeSync();
  if (CurrentWorld) CurrentWorld->ClearLayoutObjects();
  WorldLoadingFlag = 1;
  const bool different = strcasecmp(track, SelectedTrack) != 0 || p[1] != TrackChoice.config;
  const char* fourth = TrackTableEntryAt(BUILT_IN_TRACK_COUNT - 1)->name;
  const bool hotLap = CurrentRace && CurrentRace->hotLapMode;
  if (!hotLap && strcasecmp(SelectedTrack, fourth) == 0 && strcasecmp(track, fourth) != 0) RaceLaps = 5;
  std::memcpy(SelectedTrack, track, sizeof SelectedTrack);
  TrackChoice.config = p[1];
  TrackChoice.reversed = p[2];
  TrackChoice.weather = p[3];
  if (ServerSide) SendHostInfo();  // the master lists the game's track
  LobbyApplyTrackSelection();
  ClearReadyFlags();
  if (different && CurrentRace) {
    CurrentRace->FreePlayerSlots();
    CurrentRace->playerCount = 0;
    InSimSendRaceClear();
  }
  // A change within the loaded world is reported at once; a new world
  // once it has loaded (UpdateTrackChange).
  TrackLoadReportDue = 1;
  ReportTrackLoadedWhenReady();
}

void UpdateTrackChange() {
  const World* world = CurrentWorld;
  if (!world) {
    if (ConnectionCount <= 1 && !LayoutLoading()) {
      TrackChanging = WorldLoadingFlag = 0;
      TrackLoadReportDue = 0;
    }
    return;
  }
  if (world->IsLoading()) return;
  ReportTrackLoadedWhenReady();
  if (ServerSide && TrackChanging == 1 && HaveGuestsLoadedTrack()) {
    ClearTrackLoaded();
    TrackChanging = 0;
    AddFramePacket(kTrackLoaded, sizeof kTrackLoaded);
    SendFrameBundle();
  }
}
