/*
 * Handles packets that arrive singly from one client, and frames outgoing ones for a connection.
 * ReadIndividualPacket logs each packet, checks its length and the client index, then passes it to
 * a reader by its first byte; the readers rely on those checks. Depending on the type, a packet
 * counts only on the host, only when it comes from client 0, or from either side. Chat has the
 * longest path: it is rebuilt, recorded, tried as a host command, shown and then relayed to the
 * other guests.
 */
#include "net/individual_packets.h"

#include <cstdio>
#include <cstring>

#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/le_bytes.h"
#include "base/language.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/client_connections.h"
#include "net/client_removal.h"
#include "net/frame_bundle.h"
#include "net/frame_bundle_join.h"
#include "net/host_commands.h"
#include "net/join_request.h"
#include "net/kick_votes.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/packet_to_master.h"
#include "net/packet_to_master_report.h"
#include "net/sync_check.h"
#include "net/tcp_frames.h"
#include "net/track_change_request.h"
#include "race/game_packets.h"
#include "race/player_info.h"
#include "race/replay_recording.h"
#include "race/session_keys.h"
#include "sound/sound_samples.h"
#include "ui/message_list.h"
#include "world/world.h"

int32_t OwnConnection = 0;
IndividualPacketLog IndividualPackets;
ReceivedPacketLog ReceivedPackets;

namespace {

constexpr int TEXT_PACKET_SIZE = 4 + CHAT_TEXT_SIZE;  // packets 1 and 44
constexpr int MASTER_DISTANCE_MOST = 2048;            // metres one packet 49 may report as they are
constexpr uint32_t MASTER_DISTANCE_TOO_LONG = 65533;
constexpr uint8_t MR_DISTANCE = 7;                    // the master report of a distance driven
constexpr uint8_t MESSAGE_AS_IS_MARKS[] = {':', 156, 157};

// The least length of each type that is read; 0 for a type read whatever
// its length (its reader checks it, or it has no fields).
int LeastLength(uint8_t type) {
  // The types with a least length of 4 have readers that use bytes up to packet[3] or take length
  // - 4 as the size of a text, which must not be negative.
  switch (type) {
    case PKT_CHAT_LINE:
    case PKT_MESSAGE:
    case PKT_CLIENT_BYE:
    case PKT_TO_MASTER: return 4;
    case PKT_JOIN_REQUEST: return PKT_JOIN_REQUEST_SIZE;
    case PKT_CHANGE_TRACK: return BUNDLE_CHANGE_TRACK_SIZE;
    default: return 1;
  }
}

// The name field may be filled to its last byte, so the caller's buffer is one longer and the
// ending zero is added here.
void ClientName(int client, char name[PLAYER_NAME_FIELD + 1]) {
  std::memcpy(name, ClientInfo[client].nameAndPlate, PLAYER_NAME_FIELD);
  name[PLAYER_NAME_FIELD] = 0;
}

// The 68-byte packet of the text as it is relayed and recorded: the type,
// three zero bytes and the text ended within its field.
void BuildTextPacket(uint8_t type, const char* text, uint8_t packet[TEXT_PACKET_SIZE]) {
  // Clearing the whole packet first keeps leftover stack bytes behind a short text from being
  // recorded or sent.
  std::memset(packet, 0, TEXT_PACKET_SIZE);
  packet[0] = type;
  CopyBounded(reinterpret_cast<char*>(packet + 4), text, CHAT_TEXT_SIZE);
}

// Host: the chat packet to every guest connection but the sender's, as a
// frame forwarded from the sender.
void RelayChat(int sender, const uint8_t packet[TEXT_PACKET_SIZE]) {
  uint8_t inner[CHAT_RELAY_LENGTH];
  inner[0] = CH_INDIVIDUAL;
  std::memcpy(inner + 1, packet, TEXT_PACKET_SIZE);
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const NetConnection& c = NetConnections[i];
    // Skipped are the sender, who already has the text, and connections that have failed or have
    // no client in use.
    if (c.clientIndex == sender || !IsClientInUse(c.clientIndex) || c.fatal) continue;
    if (ClientInfo[c.clientIndex].bundles.leaving) continue;
    ForwardFrame(i, ClientInfo[sender].UCID, sizeof inner, inner);
  }
}

void ReadChat(int client, const uint8_t* packet, int length) {
  char text[CHAT_TEXT_SIZE];
  ReadFieldText(packet + 4, length - 4, text);
  uint8_t clean[TEXT_PACKET_SIZE];
  // Recording and relay use this rebuilt packet instead of the received bytes, so both have a
  // fixed size and an ended text.
  BuildTextPacket(PKT_CHAT_LINE, text, clean);
  if (MprRecording) StashMprIndividualPacket(ProcessedFrame - StepDelay, client, sizeof clean, clean);
  // During playback relay is false, so recorded lines that begin with "/" are not run as commands
  // again.
  const bool relay = ServerSide && !MprPlayback;
  if (relay && text[0] == '/') {
    const int result = HostCommand(text, client);
    if (result == HC_REFUSED) ReplyText(CommandErrorText, client);
    // A command that was run or refused ends here and is neither shown nor relayed; a "/" line
    // that is no command goes on as ordinary chat.
    if (result != HC_NOT_A_COMMAND) return;
  }
  if (!BlockNotice) StartSound(SAMPLE_MESSAGE, 0.5f, 0.5f);
  AddMessage(text, &Palette[2], client);
  if (relay && client >= 1 && IsClientInUse(client)) RelayChat(client, clean);
}

void ReadMessage(const uint8_t* packet, int length) {
  char text[CHAT_TEXT_SIZE];
  ReadFieldText(packet + 4, length - 4, text);
  // The first character is compared as an unsigned byte, because 156 and 157 would be negative in
  // a signed char and never match.
  for (uint8_t mark : MESSAGE_AS_IS_MARKS)
    if (static_cast<uint8_t>(text[0]) == mark) {
      AddMessage(text, &Palette[7], MESSAGE_LOCAL);
      return;
    }
  AddSystemMessage(LocaliseNumberedText(text));
}

// The same packet is read in three ways: playback takes the client index from packet[1], the host
// ignores the content and marks the sender itself, and a guest takes a UCID from packet[2], but
// only when the host sent it.
void ReadBye(int client, const uint8_t* packet) {
  if (MprPlayback) {
    if (IsClientInUse(packet[1])) ClientInfo[packet[1]].bundles.removePending = 1;
    return;
  }
  if (ServerSide) {
    if (client >= 1 && IsClientInUse(client)) ClientInfo[client].kick = 1;
    return;
  }
  if (client != 0) return;
  const int leaving = FindClientByUcid(packet[2]);
  // Index 0 is the host's own, so it can stand for "not found" here.
  if (!leaving) {
    if (NetworkDebug) AddSystemMessage(TXT_3n_byeunkno);
    return;
  }
  ReportClientLeave(leaving, packet[3]);
  ClientInfo[leaving].bundles.leaving = 1;
}

void ReadWindRequest() {
  World* world = CurrentWorld;
  if (!world || world->IsLoading() || GameState != GAME_RACE) return;
  // The mask keeps the seed within 16 bits, so the two packet bytes carry all of it, low byte
  // first. From 13108 the step gives 65541, which wraps to 5.
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  uint8_t wind[PKT_WIND_SIZE] = {PKT_WIND, 0, static_cast<uint8_t>(RandomSeed), static_cast<uint8_t>(RandomSeed >> 8)};
  PutLeFloat(wind + 4, world->windSpeed);
  PutLeFloat(wind + 8, world->windDirection);
  AddFramePacket(wind, sizeof wind);
  SyncSuppressed = 0;
  PostponeSync();
}

void ReadUseTcpPositions(int client) {
  if (!IsClientInUse(client)) return;
  // The flag belongs to the connection, not to the client record, so a client without a connection
  // is left alone and no message appears.
  const int connection = FindClientConnection(client);
  if (connection < 0) return;
  NetConnections[connection].tcpPositions = 1;
  char name[PLAYER_NAME_FIELD + 1];
  ClientName(client, name);
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, TXT_3n_usetcpto, name);
  AddSystemMessage(line);
}

void ReadToMaster(int client, const uint8_t* packet) {
  if (!IsHostOnMaster() || !IsClientInUse(client)) return;
  // The distance is two bytes, low byte first: 0 and 8 give 2048, which is reported as it is,
  // while 1 and 8 give 2049, which is replaced by 65533.
  uint32_t metres = static_cast<uint32_t>(packet[2] | packet[3] << 8);
  if (metres > MASTER_DISTANCE_MOST) metres = MASTER_DISTANCE_TOO_LONG;
  uint8_t payload[8];
  PutLe32(payload, ClientMasterUserIds[client]);
  PutLe32(payload + 4, metres);
  SendMasterGamePacket(client, MR_DISTANCE, payload, sizeof payload);
}

void ReadJoinRequest(int client, const uint8_t* packet) {
  PlayerInfo info;
  info.Read(packet + 4);
  AdmitJoinRequest(client, info);
}

}  // namespace

// At most 63 characters are copied into a zeroed buffer, so the text is ended even when the field
// has no zero. An available count of 0 or less gives an empty text.
void ReadFieldText(const uint8_t* field, int available, char out[CHAT_TEXT_SIZE]) {
  std::memset(out, 0, CHAT_TEXT_SIZE);
  const int n = available < CHAT_TEXT_SIZE - 1 ? available : CHAT_TEXT_SIZE - 1;
  for (int i = 0; i < n && field[i]; ++i) out[i] = static_cast<char>(field[i]);
}

void SendIndividual(int connection, const uint8_t* packet, int length) {
  // The log is written before the length test, so it also counts packets that are then not sent.
  // One too large for lastPacket updates the length but leaves the older bytes there.
  IndividualPackets.count++;
  IndividualPackets.lastConnection = connection;
  IndividualPackets.lastLength = length;
  if (length > 0 && length <= static_cast<int>(sizeof IndividualPackets.lastPacket))
    std::memcpy(IndividualPackets.lastPacket, packet, static_cast<size_t>(length));
  if (length < 0 || length + 1 > MAX_FRAME_PAYLOAD) return;
  uint8_t frame[MAX_FRAME_PAYLOAD + 1];
  // The length byte counts the channel byte but not itself: a packet of 4 bytes gets 5 here and
  // makes a frame of 6 bytes.
  frame[0] = static_cast<uint8_t>(length + 1);
  frame[1] = CH_INDIVIDUAL;
  std::memcpy(frame + 2, packet, static_cast<size_t>(length));
  SendFrame(connection, frame, 0);
}

void ReadIndividualPacket(int client, int length, const uint8_t* packet) {
  ReceivedPackets.individualCount++;
  ReceivedPackets.lastClient = client;
  ReceivedPackets.lastLength = length;
  if (length > 0 && length <= static_cast<int>(sizeof ReceivedPackets.lastPacket))
    std::memcpy(ReceivedPackets.lastPacket, packet, static_cast<size_t>(length));
  // The test for an empty packet must come first, since the type is read from packet[0].
  if (length < 1 || length < LeastLength(packet[0])) return;
  // The readers index ClientInfo and ClientMasterUserIds with this number, so it is limited before
  // any of them runs.
  if (client < 0 || client >= MAX_CLIENTS) return;
  // Only the host's own connection speaks for the host.
  const bool fromHost = client == 0;
  switch (packet[0]) {
    case PKT_CHAT_LINE: ReadChat(client, packet, length); return;
    case PKT_JOIN_REQUEST:
      if (ServerSide) ReadJoinRequest(client, packet);
      return;
    case PKT_CHANGE_TRACK:
      if (ServerSide) AcceptTrackChangeRequest(client, packet);
      return;
    case PKT_VOTE: ReadVoteRequest(client, packet, length); return;
    case PKT_TRACK_LOADED:
      if (ServerSide && CurrentWorld) ClientInfo[client].trackLoaded = 1;
      return;
    case PKT_CLIENT_BYE: ReadBye(client, packet); return;
    case PKT_IGNORED: return;
    case PKT_FRAME_START:
      // The host ignores this type even from its own connection; only guests take frame starts
      // from here.
      if (fromHost && !ServerSide) ReadFrameStart(packet, length);
      return;
    case PKT_VOTE_STATUS:
      if (fromHost) ReadVoteStatus(client, packet, length);
      return;
    case PKT_WIND_REQUEST:
      if (ServerSide) ReadWindRequest();
      return;
    case PKT_MESSAGE:
      if (fromHost) ReadMessage(packet, length);
      return;
    case PKT_USE_TCP_POSITIONS:
      if (ServerSide) ReadUseTcpPositions(client);
      return;
    case PKT_TO_MASTER:
      if (ServerSide) ReadToMaster(client, packet);
      return;
    // An unknown type is reported with its number and otherwise dropped, whereas PKT_IGNORED is
    // dropped without a word.
    default: {
      char line[MESSAGE_TEXT_SIZE];
      std::snprintf(line, sizeof line, TXT_3n_unexpind, packet[0]);
      AddAlertMessage(line);
      return;
    }
  }
}

// The guest's side of ReadUseTcpPositions: the host answers this packet by setting tcpPositions on
// the sender's connection.
void RequestTcpPositions() {
  const uint8_t packet[4] = {PKT_USE_TCP_POSITIONS, 0, 0, 0};
  SendToHost(packet, sizeof packet);
  AddSystemMessage(TXT_3n_reqtcppk);
  UdpHelloAnswered = 0;  // the keep-alive datagrams stop
}
