/*
 * Connects the race code to the network code through one NetworkCalls table of function pointers.
 * Small adapters put client records, flags and InSim or OutSim state behind plain functions; calls
 * that already have the right shape go into the table directly. Adapters that touch a client's
 * record first check the connection number, so one out of range reads as null, 0 or false.
 * PlugNetworkIntoRace fills the table and hands it over.
 */
#include "net/race_network_plug.h"

#include "net/busy_refusal.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/insim_player_leave.h"
#include "net/insim_packets.h"
#include "net/insim_result.h"
#include "net/kick_votes.h"
#include "net/multiplayer_state.h"
#include "net/network_debug.h"
#include "net/outsim.h"
#include "net/packet_to_master_report.h"
#include "net/race_entry.h"
#include "net/race_votes.h"
#include "net/track_codes.h"
#include "net/unique_id_recycle.h"
#include "race/network_calls.h"

// NameAndPlate hands out a bare pointer, so the size the constant promises has to match the real
// field at compile time.
static_assert(sizeof IPClientInfo::nameAndPlate == CLIENT_NAME_AND_PLATE_SIZE);

namespace {

bool HasRecord(int connection) { return connection >= 0 && connection < MAX_CLIENTS; }

// A function rather than a stored value, so each call sees the present OwnConnection.
int32_t OwnConnectionNow() { return OwnConnection; }

// Points into the client record itself: writing through it changes ClientInfo.
char* NameAndPlate(int connection) { return HasRecord(connection) ? ClientInfo[connection].nameAndPlate : nullptr; }

const char* UserName(int connection) { return HasRecord(connection) ? ClientInfo[connection].userName : nullptr; }

int Vote(int connection) { return HasRecord(connection) ? ClientInfo[connection].voteKind : 0; }

void SetVote(int connection, int kind) {
  if (HasRecord(connection)) ClientInfo[connection].SetVote(kind);
}

bool ExpireVote(int connection) {
  if (!HasRecord(connection)) return false;
  IPClientInfo& client = ClientInfo[connection];
  // Each call takes one from the life. A life of 2 gives false, then true with the vote cleared;
  // one already at 0 gives true at once.
  if (--client.voteLife > 0) return false;
  client.voteKind = 0;
  client.voteLife = 0;
  return true;
}

bool Connecting() { return PlayerConnecting != 0; }

bool DebugShown() { return NetworkDebug != 0; }

bool InSimControls() { return InSimOpen == INSIM_CONNECTED; }

bool OutSimIsOpen() { return OutSimConnected != 0; }

void SendOutSim(const Car* car, int32_t raceClock) {
  // OutSimSend takes no packet, so the fill has to come first.
  FillOutSimPacket(car, raceClock);
  OutSimSend();
}

void InSimRaceEventOut(int event, const Race* race, int slot, int32_t value) {
  switch (event) {
    case IRE_RACE_START: InSimSendRaceStart(race); break;
    case IRE_SESSION_END: InSimSendSessionEnd(); break;
    case IRE_NEW_PLAYER: InSimSendNewPlayer(race, slot); break;
    case IRE_LAP: InSimSendLap(race, slot, value); break;
    // Any event not named above counts as a split: IRE_SPLIT1 gives split 1, the value after it
    // split 2.
    default: InSimSendSplit(race, event - IRE_SPLIT1 + 1, slot, value); break;
  }
}

void ConnectOutSimNow() { OutSim::UDPConnect(); }

uint32_t MasterUserId(int connection) { return HasRecord(connection) ? ClientMasterUserIds[connection] : 0; }

void ReportResult(int connection, const MasterResultReport& report) {
  uint8_t payload[MASTER_RESULT_SIZE];
  WriteMasterResult(report, payload);
  // The connection is checked there, and the answer is dropped: without an open master link the
  // result is simply not reported.
  SendMasterGamePacket(connection, MR_RESULT, payload, MASTER_RESULT_SIZE);
}

}  // namespace

void PlugNetworkIntoRace() {
  NetworkCalls calls;
  calls.ownConnection = OwnConnectionNow;
  calls.connectionNameAndPlate = NameAndPlate;
  calls.connectionUserName = UserName;
  calls.connectionVote = Vote;
  calls.setConnectionVote = SetVote;
  calls.expireConnectionVote = ExpireVote;
  calls.playerConnecting = Connecting;
  calls.debugShown = DebugShown;
  calls.sendIndividual = SendIndividual;
  calls.recycleUniqueId = RecycleUniqueId;
  calls.formatTrackCode = FormatTrackCode;
  calls.voteEndRace = VoteEndRace;
  calls.voteRestart = VoteRestart;
  calls.voteQualify = VoteQualify;
  calls.castVote = CastVote;
  calls.cancelVote = CancelVote;
  calls.joinRace = JoinRace;
  calls.sendStartOrder = SendStartOrder;
  calls.resetRaceVotes = ResetReadyAndVotes;
  calls.inSimTracking = IsInSimTracking;
  calls.inSimControlling = InSimControls;
  calls.sendInSimResult = SendInSimResult;
  calls.sendInSimPlayerLeave = SendInSimPlayerLeave;
  calls.inSimRaceEvent = InSimRaceEventOut;
  calls.inSimVoteCast = InSimSendVoteNotify;
  calls.inSimVoteDecided = InSimSendVoteAction;
  calls.outSimOpen = OutSimIsOpen;
  calls.connectOutSim = ConnectOutSimNow;
  calls.sendOutSim = SendOutSim;
  calls.closeOutSim = OutSimClose;
  calls.hostOnMaster = IsHostOnMaster;
  calls.masterUserId = MasterUserId;
  calls.reportResultToMaster = ReportResult;
  PlugNetworkCalls(calls);
}
