/*
 * Takes an accepted guest through the rest of its entry, with JoinerState as the guard between
 * steps. SendGuestListToNewGuest leads from JS_ACCEPTED to JS_GUEST_LIST, the newcomer's requests
 * then draw the start information portion by portion, and its new user packet leads to
 * JS_PROTECTED. TakeNewGuestIn finally ties the connection to its client record. The newcomer's
 * connection is looked up afresh in each of these steps, and a negative index ends the step. A
 * refusal does not remove the guest here, it only marks the connection fatal.
 */
#include "net/new_guest.h"

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "base/string_helpers.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/frame_bundle_join.h"
#include "net/host_commands.h"
#include "net/join_handshake.h"
#include "net/multiplayer_state.h"
#include "net/master_packets.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/packet_to_master_report.h"
#include "net/position_receive.h"
#include "net/start_info.h"
#include "net/sync_check.h"
#include "net/tcp_frames.h"
#include "race/game_packets.h"
#include "race/player_info.h"
#include "race/race_settings.h"
#include "ui/message_list.h"
#include "world/world.h"

namespace {

constexpr int NUMBERED_HOST_LOADING = 1;
constexpr int NUMBERED_PLAYER_DISCONNECTING = 3;
constexpr int NUMBERED_NAME_USED = 29;

void DebugLine(const char* text) {
  if (NetworkDebug) AddSystemMessage(text);
}

void ShowUnexpected(int type) {
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, TXT_3n_unexpnew, type);
  AddAlertMessage(line);
}

// Sends with the connection's joined flag on, restored afterwards unless
// the send closed the connection.
template <typename Send>
void SendForced(int connection, Send send) {
  NetConnection& c = NetConnections[connection];
  const int32_t joined = c.joined;
  c.joined = 1;
  send();
  if (c.socket != NO_SOCKET) c.joined = joined;
}

bool UcidInUse(uint8_t ucid) {
  // The cap keeps the scan within MAX_CLIENTS records whatever the count says.
  const int count = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  for (int c = 0; c < count; ++c)
    if (ClientInfo[c].UCID == ucid) return true;
  return false;
}

void ReadStartInfoRequest(int connection) {
  const World* world = CurrentWorld;
  // A request during loading gets no answer and does not renew the time stamp, so the newcomer's
  // time limit in NetPoll runs on.
  if (!world || world->IsLoading()) return;
  NetConnections[connection].timeStamp = GameClockMs;
  AdvanceStartInfo();
  SendForced(connection, [&] { SendStartInfo(connection); });
}

// Reads up to p[35]; the caller has checked that the packet holds at least PKT_NEW_USER_SIZE
// bytes.
void ReadNewUser(int connection, const uint8_t* p) {
  NetConnection& c = NetConnections[connection];
  c.joinerPhase = 0;
  if (IsTrackChanging()) {
    RefuseNewPlayer(NUMBERED_HOST_LOADING);
    return;
  }
  if (IsPlayerLeaving()) {
    RefuseNewPlayer(NUMBERED_PLAYER_DISCONNECTING);
    return;
  }
  const uint8_t ucid = p[2];
  // The UCID comes from the newcomer's own packet, so it is checked against the client records
  // before a bundle carries it.
  if (ucid == 0 || UcidInUse(ucid)) {
    RefuseNewPlayer(NUMBERED_NAME_USED);
    return;
  }
  c.acceptConnsOff = p[1];
  // The name must end within its 24 bytes before any computer shows or
  // keeps it; the plate is its 8 bytes as they are.
  uint8_t packet[NEW_GUEST_PACKET_SIZE] = {PKT_NEW_GUEST, p[1], ucid};
  CopyBounded(reinterpret_cast<char*>(packet + 4), reinterpret_cast<const char*>(p + 4), PLAYER_NAME_FIELD);
  // Layout of the 60 bytes: 4 of header, the name at 4 to 27, the plate at 28 to 35, the user name
  // at 36 to 59.
  std::memcpy(packet + 4 + PLAYER_NAME_FIELD, p + 4 + PLAYER_NAME_FIELD, PLAYER_PLATE_FIELD);
  // One byte longer than the field, so the copy ends in a zero even when the user name fills its
  // field.
  char user[sizeof c.userName + 1] = {};
  std::memcpy(user, c.userName, sizeof c.userName);
  CopyBounded(reinterpret_cast<char*>(packet + 36), user, sizeof c.userName);
  AddFramePacket(packet, sizeof packet);
  DebugLine(TXT_3n_sntnewus);
  // From here a second new user packet is dropped, and NetPoll's limit for new guests no longer
  // applies, since it covers only JS_ACCEPTED and JS_GUEST_LIST.
  JoinerState = JS_PROTECTED;
}

void ReadNewGuestTcp(int connection) {
  NetConnection& c = NetConnections[connection];
  c.tcpPositions = 1;
  char line[MESSAGE_TEXT_SIZE];
  // The extra byte ends the text even when the address fills its field.
  char address[sizeof c.ipText + 1] = {};
  std::memcpy(address, c.ipText, sizeof c.ipText);
  std::snprintf(line, sizeof line, TXT_3n_usetcpto, address);
  AddSystemMessage(line);
}

}  // namespace

void ReadNewPlayerPacket(int length, const uint8_t* packet) {
  // Counted before the checks, so dropped packets are in the figures too.
  ReceivedPackets.newPlayerCount++;
  ReceivedPackets.newPlayerLength = length;
  // The type byte is read below, so an empty packet must stop here.
  if (!ServerSide || length < 1) return;
  const int connection = FindNewGuestConnection();
  // A refused newcomer says nothing more before it is removed.
  if (connection < 0 || NetConnections[connection].fatal) return;
  switch (packet[0]) {
    case PKT_START_INFO_REQUEST: ReadStartInfoRequest(connection); return;
    case PKT_NEW_USER:
      // Only once, after the guest list: a second one would add a second
      // record for the one connection.
      if (length >= PKT_NEW_USER_SIZE && JoinerState == JS_GUEST_LIST) ReadNewUser(connection, packet);
      return;
    case PKT_USE_TCP_POSITIONS: ReadNewGuestTcp(connection); return;
    default: ShowUnexpected(packet[0]); return;
  }
}

void RefuseNewPlayer(int number) {
  // This computer shows the reason even when no newcomer is found to send it to.
  AddSystemMessage(GetNumberedText(number));
  const int connection = FindNewGuestConnection();
  if (connection < 0) return;
  uint8_t message[MESSAGE_PACKET_SIZE] = {PKT_MESSAGE};
  CopyBounded(reinterpret_cast<char*>(message + 4), GetEnglishNumberedText(number), MESSAGE_PACKET_SIZE - 4);
  SendForced(connection, [&] { SendIndividual(connection, message, sizeof message); });
  // Marked only after the message went out; from now on ReadNewPlayerPacket ignores this newcomer.
  NetConnections[connection].fatal = 1;
}

void SendGuestListToNewGuest() {
  if (!ServerSide || MprPlayback || JoinerState != JS_ACCEPTED) return;
  const int connection = FindNewGuestConnection();
  if (connection < 0) return;
  // Start information left from an earlier newcomer must not carry over: each request advances
  // from this point before it sends.
  ResetStartInfo();
  uint8_t list[GUEST_LIST_SIZE] = {};
  CopyBounded(reinterpret_cast<char*>(list), CfgGameName, 32);
  // The newcomer is the newest entry, so its index is also the number before it: index 3 means
  // entries 0, 1 and 2.
  list[32] = static_cast<uint8_t>(connection);  // the guest connections before the newcomer's
  list[33] = static_cast<uint8_t>(TrackChoice.config);
  list[34] = static_cast<uint8_t>(TrackChoice.reversed);
  list[35] = static_cast<uint8_t>(TrackChoice.weather);
  CopyBounded(reinterpret_cast<char*>(list + 36), SelectedTrack, 32);
  SendForced(connection, [&] { SendFrameTo(connection, list, sizeof list); });
  NetConnection& c = NetConnections[connection];
  // The outcome of the send is read from the connection itself: a closed socket or the fatal mark
  // means it failed.
  if (c.socket == NO_SOCKET || c.fatal) {
    DebugLine(TXT_3n_errgstls);
    RemoveNewGuest();
    return;
  }
  if (IsPlayerLeaving()) {
    DebugLine(TXT_3n_rmnewgdc);
    RemoveNewGuest();
    return;
  }
  // Set only once the list is out, as this state is what lets the new user packet in.
  JoinerState = JS_GUEST_LIST;
  DebugLine(TXT_3n_sntgstls);
  // Restarts the 12000 ms that NetPoll allows a new guest.
  c.timeStamp = GameClockMs;
  c.SendUdp(GameTag, GAME_TAG_SIZE);
}

void TakeNewGuestIn(int client, uint8_t acceptByte) {
  const int connection = FindNewGuestConnection();
  if (connection < 0 || client < 0 || client >= MAX_CLIENTS) return;
  NetConnection& c = NetConnections[connection];
  // Until now the index named no client record; frames polled from this connection are handed on
  // with this value.
  c.clientIndex = client;
  c.joined = 1;
  c.acceptConnsOff = acceptByte;
  IPClientInfo& record = ClientInfo[client];
  // Kept beside the client records under the same index, so both must be filled for the same
  // client.
  ClientMasterUserIds[client] = c.masterUserId;
  record.admin = c.admin;
  record.masterDeadline = GameClockMs + MASTER_PRESENCE_MS;
  ReportUserJoined(c.masterUserId);  // the master server learns who is here
  // The record is complete by this point, so the early returns below hold back only the start
  // packets, not the client's entry.
  if (MprPlayback) return;
  if (JoinerState == JS_P_ERROR) {
    DebugLine(TXT_3n_jsperror);
    return;
  }
  if (c.fatal) {
    DebugLine(TXT_3n_nostfatl);
    return;
  }
  SendFrameStart(connection);
  if (GameState == GAME_RACE) SyncSuppressed = 1;
}
