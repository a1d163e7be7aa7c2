#include "net/multiplayer_mode.h"

#include <cstring>

#include "base/game_clock.h"
#include "base/program_mode.h"
#include "net/busy_refusal.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/host_console.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/insim_packets.h"
#include "net/join_request.h"
#include "net/kick_votes.h"
#include "net/master_announce.h"
#include "net/master_link.h"
#include "net/master_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/net_start.h"
#include "net/packet_to_master_report.h"
#include "net/race_votes.h"
#include "net/track_change_request.h"
#include "net/unique_id_recycle.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/votes.h"

int32_t ByeSent = 0;
void (*StatusFileWriter)() = nullptr;
void (*StatusFileDeleter)() = nullptr;

namespace {

// Ids of the last session stay held back, all but the newest 16.
constexpr int kRecentIdsClearedPerSession = 16;
// Milliseconds before a host's presence is next confirmed to the master server.
constexpr int32_t kMasterPresenceMs = 240000;
constexpr uint8_t PKT_BYE = 25;

}  // namespace

void ResetNetState(int count, int own) {
  VoteOutcome = VoteCountdown = 0;
  LastRaceVoteMs = LastRaceVoteSent = 0;
  ClearKickVote();
  OwnConnection = own;
  std::memset(RecentUniqueIds, 0, kRecentIdsClearedPerSession);
  ConnectionCount = count;
  for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
  std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
  ResetFrameBundles();  // the lock-step counters, the queues, OutBundle, StepClockOrigin, GAME_IDLE
  PlayerConnecting = TrackChanging = WorldLoadingFlag = 0;
  TrackLoadReportDue = 0;
  ByeSent = 0;
  LeaveGameRequest = 0;
  AutoJoinPending = 0;
  ConsoleRepaint.statusChanged = 1;  // the dedicated host's console shows the change
}

void NewHostSession(int sendJoin, int onMaster) {
  delete CurrentRace;
  CurrentRace = new Race;
  ResetNetState(1, 0);
  std::memcpy(ClientInfo[0].nameAndPlate, PlayerChoice.playerName, sizeof ClientInfo[0].nameAndPlate);
  ClientInfo[0].UCID = AssignUniqueId();
  if (sendJoin) SendJoinRequest();
  if (onMaster) {
    ClientInfo[0].masterDeadline = static_cast<int32_t>(GameClockMs) + kMasterPresenceMs;
    // The host is the first user of its game at the master, told on the
    // link the announcement left open.
    SyncMasterFrameSender(MasterWorkerRunning());
    ClientMasterUserIds[0] = OwnMasterUserId.load(std::memory_order_acquire);
    ReportUserJoined(ClientMasterUserIds[0]);
  }
}

void SetMultiplayerMode(int on) {
  on = on ? 1 : 0;
  if (InMultiplayer == on) return;
  // The InSim program hears of the change before the flag moves: leaving
  // reports the end, entering sends the game's information once in it.
  if (!on) InSimSendMultiplayerEnd();
  InMultiplayer = on;
  if (on) InSimSendMultiplayerInfo();
  ConsoleRepaint.statusChanged = 1;
  if (on) {
    if (StatusFileWriter) StatusFileWriter();
  } else if (StatusFileDeleter) {
    StatusFileDeleter();
  }
}

int LeaveMultiplayer() {
  SetMultiplayerMode(0);
  if (NetInitialised) CloseNetwork();
  ConsoleRepaint.statusChanged = 1;
  if (ProgramMode == MODE_DEDICATED) ProgramMode = MODE_NORMAL;
  return 1;
}

void SendBye() {
  if (!IsGuest()) return;
  const int connection = FindClientConnection(0);
  if (connection < 0) return;
  const uint8_t packet[4] = {PKT_BYE, 0, 0, 0};
  SendIndividual(connection, packet, sizeof packet);
  ByeSent = 1;
}
