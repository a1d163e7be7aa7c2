/*
 * Finds connections that failed, timed out or were kicked, and takes clients out of the game. On
 * the host CheckConnections closes the connection and puts PKT_LEAVE in the frame bundle;
 * RemoveConn does the removal itself. Client records and connections are both kept without gaps by
 * moving the last entry into the hole, so SwapClientIndex must then correct the indices held by
 * connections and player slots. A guest that loses the host removes the other clients and asks to
 * leave the game.
 */
#include "net/client_removal.h"

#include <cstdio>
#include <cstring>

#include "base/colour.h"
#include "base/language.h"
#include "net/busy_refusal.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/frame_dispatch.h"
#include "net/individual_packets.h"
#include "net/insim_packets.h"
#include "net/join_handshake.h"
#include "net/master_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/packet_to_master_report.h"
#include "net/sync_check.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "ui/message_list.h"

// Set while RemoveAllClients runs, so that RemoveConn leaves out its disconnect line.
int32_t RemovingAll = 0;

namespace {

const Colour LEAVE_RED{250, 140, 120, 0};
const Colour DISCONNECT_GREY{150, 150, 150, 0};

bool IsRecordInUse(int c) { return c >= 0 && c < ConnectionCount && c < MAX_CLIENTS; }

void NameOf(int c, char name[25]) {
  std::memcpy(name, ClientInfo[c].nameAndPlate, 24);
  name[24] = 0;
}

void ReportLeave(int c, int reason) {
  char name[25];
  NameOf(c, name);
  char line[MESSAGE_TEXT_SIZE];
  switch (reason) {
    case LEAVE_KICKED:
      if (!NetworkDebug) return;
      std::snprintf(line, sizeof line, TXT_3n_bye_clnt, name);
      AddSystemMessage(line);
      return;
    case LEAVE_TIMED_OUT:
      std::snprintf(line, sizeof line, TXT_3n_tmdoutcl, name);
      break;
    default:
      std::snprintf(line, sizeof line, TXT_3n_lostcnto, name);
      break;
  }
  AddMessage(line, &LEAVE_RED, -1);
}

void CloseFatal(NetConnection& connection) {
  connection.Close(0);
  // Marked fatal so that the same pass of CheckConnections goes on to schedule the removal.
  connection.fatal = 1;
}

// Host: every computer is told to remove client c at one frame.
void ScheduleRemoval(int c, int connectionIndex, int reason) {
  IPClientInfo& record = ClientInfo[c];
  ReportLeave(c, reason);
  // The connection stays fatal on later passes; this flag keeps CheckConnections from scheduling
  // the client again.
  record.bundles.leaving = 1;
  record.kick = 1;
  const uint8_t leave[4] = {PKT_CLIENT_LEAVE, static_cast<uint8_t>(c), record.UCID, static_cast<uint8_t>(reason)};
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i)
    if (i != connectionIndex && NetConnections[i].joined && !NetConnections[i].fatal &&
        IsRecordInUse(NetConnections[i].clientIndex))
      SendIndividual(i, leave, sizeof leave);
  // ReadLeave looks the client up by UCID first, so the packet still finds it if an earlier
  // removal has moved its record to another index.
  const uint8_t removal[4] = {PKT_LEAVE, static_cast<uint8_t>(c), record.UCID, 0};
  AddFramePacket(removal, sizeof removal);
}

void MoveConnection(int from, int to) {
  // Without this test an entry moved onto itself would be cleared.
  if (from == to) return;
  NetConnections[to] = NetConnections[from];
  ClearConnection(&NetConnections[from]);
}

}  // namespace

void ReportClientLeave(int c, int reason) { ReportLeave(c, reason); }

void CheckConnections() {
  // The count is read anew on each pass, as CheckNewGuestFailure can remove an entry.
  for (int i = 0; i < NetConnectionCount.load(std::memory_order_acquire); ++i) {
    NetConnection& connection = NetConnections[i];
    const int c = connection.clientIndex;
    int reason = LEAVE_CONNECTION_LOST;
    if (IsRecordInUse(c)) {
      if (connection.joined && !connection.fatal &&
          LastBundleFrame - ClientInfo[c].bundles.bundleCount > OVERDUE_BUNDLE_FRAMES) {
        CloseFatal(connection);
        reason = LEAVE_TIMED_OUT;
      }
      // A kick waits while a guest is entering: the flag stays set for a later call. A client just
      // timed out is already fatal and keeps that reason.
      if (ServerSide && ClientInfo[c].kick && !PlayerConnecting && !connection.fatal) {
        CloseFatal(connection);
        reason = LEAVE_KICKED;
      }
    }
    if (!connection.fatal) continue;
    if (ServerSide) {
      // The guest being admitted (c = ConnectionCount) is the join code's.
      if (c == ConnectionCount && CheckNewGuestFailure(i)) break;
      if (IsRecordInUse(c) && c != OwnConnection && !ClientInfo[c].bundles.leaving) ScheduleRemoval(c, i, reason);
    } else if (c == 0 && LeaveGameRequest == 0) {
      AddAlertMessage(TXT_3n_lostchst);
      // This removes connection entries too, so the walk ends here instead of going on with its
      // old index.
      RemoveAllClients();
      LeaveGameRequest = 1;
      return;
    }
  }
}

void RemoveConn(int c) {
  PostponeSync();
  if (!IsRecordInUse(c)) return;
  if (ServerSide) NoSyncBefore = ProcessedFrame + SYNC_AFTER_REMOVAL_FRAMES;
  // Found before SwapClientIndex renumbers the connections. The swap changes their clientIndex but
  // not their positions, so this position still holds at the end.
  int served = -1;
  const int connections = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < connections; ++i)
    if (NetConnections[i].clientIndex == c) served = i;
  if (!RemovingAll) {
    char name[25];
    NameOf(c, name);
    char line[MESSAGE_TEXT_SIZE];
    std::snprintf(line, sizeof line, TXT_3n_disconcl, name);
    AddMessage(line, &DISCONNECT_GREY, -1);
  }
  if (Race* race = CurrentRace) {
    // The index advances only past players who stay, so the same slot is looked at again after a
    // removal.
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS;) {
      PlayerSlot& slot = race->slots[i];
      if (slot.info.connection != c) {
        ++i;
        continue;
      }
      if (slot.car) RemovePlayerCar(&slot);
      race->RemovePlayer(i);
    }
  }
  InSimSendConnectionLeave(c, ConnectionCount - 1);
  if (ServerSide) ReportUserLeft(ClientMasterUserIds[c]);
  // With 5 clients and c = 2, record 4 is copied to 2, the indices 4 and 2 are swapped, the count
  // drops to 4 and record 4 is zeroed. When c is the last record, nothing moves.
  const int last = ConnectionCount - 1;
  if (c != last) {
    ClientInfo[c] = ClientInfo[last];
    // The master user id belongs to the record that moves.
    ClientMasterUserIds[c] = ClientMasterUserIds[last];
    if (OwnConnection == last) OwnConnection = c;
    SwapClientIndex(last, c);
  }
  ClearReadyFlags();
  SyncSuppressed = 0;
  --ConnectionCount;
  std::memset(&ClientInfo[last], 0, sizeof ClientInfo[last]);
  ClientMasterUserIds[last] = 0;
  if (served >= 0) RemoveConnectionRecord(served);
}

// Record 1 is removed repeatedly because the last record moves into its place; record 0 stays.
void RemoveAllClients() {
  RemovingAll = 1;
  while (ConnectionCount > 1) RemoveConn(1);
  RemovingAll = 0;
}

void RemoveConnectionRecord(int i) {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  if (i < 0 || i >= count) return;
  NetConnections[i].Close(1);
  ClearConnection(&NetConnections[i]);
  const int last = count - 1;
  // With 5 entries and i = 1, entry 3 goes to 1 and the guest's entry 4 to 3, the new last place
  // where FindNewGuestConnection looks.
  if (JoinerState > JS_OK_SENT && i != last) {
    // The guest being admitted stays the last entry.
    MoveConnection(last - 1, i);
    MoveConnection(last, last - 1);
  } else {
    MoveConnection(last, i);
  }
  // Stored after the moves, so that a reader whose acquire load sees the new count also sees the
  // moved entries.
  NetConnectionCount.store(last, std::memory_order_release);
  for (IPClientInfo& record : ClientInfo) record.forwardCount = static_cast<uint8_t>(last);
}

void SwapClientIndex(int a, int b) {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    int32_t& index = NetConnections[i].clientIndex;
    // The else matters: with a = 4 and b = 2, an index just changed to 2 must not be turned back
    // to 4.
    if (index == a)
      index = b;
    else if (index == b)
      index = a;
  }
  if (Race* race = CurrentRace)
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
      uint8_t& connection = race->slots[i].info.connection;
      if (connection == a)
        connection = static_cast<uint8_t>(b);
      else if (connection == b)
        connection = static_cast<uint8_t>(a);
    }
}
