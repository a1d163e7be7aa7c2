// The host's replies to a joiner, its admission and its acceptance as a
// guest connection.
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "base/program_mode.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/join_handshake.h"
#include "net/join_handshake_local.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/tcp_frames.h"
#include "net/track_codes.h"
#include "race/game_packets.h"
#include "race/race_settings.h"
#include "ui/message_list.h"

namespace {

constexpr int GUEST_CONNECTING_SIZE = 8;
// The bit SendNameReply adds to the game flags when QualifyMinutes is above zero.
constexpr uint16_t QUALIFYING_FLAG = 4;

NetConnection* OpenJoiner(int joiner) {
  if (joiner < 0 || joiner >= JoinerCount || joiner >= MAX_JOINERS) return nullptr;
  NetConnection* j = &Joiners[joiner];
  return j->socket == NO_SOCKET ? nullptr : j;
}

// Sends the reply; on failure shows the text and closes the joiner.
bool SendReply(NetConnection* j, const uint8_t* data, int length, const char* failure) {
  // On success the caller may go on to set phase and time; after a failure the socket is closed
  // and the caller must leave the record as it is.
  if (SendJoinerFrame(j, data, length)) return true;
  AddSystemMessage(failure);
  j->CloseSocket();
  return false;
}

// Copies the text into the field, cut to leave its terminator, zero-filled.
void PutText(uint8_t* field, int width, const char* text) {
  // Clearing first supplies the terminator and the padding, and makes a null text an empty field.
  // A 32-byte field takes up to 31 characters.
  std::memset(field, 0, static_cast<size_t>(width));
  if (text) std::memcpy(field, text, strnlen(text, static_cast<size_t>(width - 1)));
}

}  // namespace

bool SendJoinerFrame(NetConnection* c, const uint8_t* data, int length) {
  if (!c || c->socket == NO_SOCKET) return false;
  const int32_t joined = c->joined;
  // SendRawFrame reports a fatal error by clearing joined, so the flag must be nonzero beforehand
  // for the change to show. The old value returns only after success; after a failure the flag
  // stays 0.
  c->joined = 1;
  SendRawFrame(c, data, length);
  const bool sent = c->joined != 0;  // a fatal error cleared it
  if (sent) c->joined = joined;
  return sent;
}

bool IsHostFull() {
  const int guests = NetConnectionCount.load(std::memory_order_acquire);
  // With "Max Conns" at 8 the host is full at 7 guests, as the host itself takes one. The second
  // test keeps the new guest's client index, guests + 1, below MAX_CLIENTS.
  return guests >= CfgMaxConns - 1 || guests + 1 >= MAX_CLIENTS;
}

bool IsJoinInProgress() { return JoinerState != JS_NONE || PlayerConnecting; }

bool IsClientLeaving() {
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c)
    if (ClientInfo[c].bundles.leaving) return true;
  return false;
}

// The first reason that applies is the one given. The joiner gets its text in English, while the
// message shown here uses the host's language.
int CheckAdmission(int joiner) {
  int refusal = -1;
  if (IsHostFull())
    refusal = NT_HOST_FULL;
  else if (IsJoinInProgress())
    refusal = NT_PLAYER_CONNECTING;
  else if (IsClientLeaving())
    refusal = NT_PLAYER_DISCONNECTING;
  else if (IsTrackChanging())
    refusal = NT_HOST_LOADING;
  if (refusal < 0) return 0;
  if (NetworkDebug) AddMessagePair(TXT_3n_cantaddg, GetNumberedText(refusal), nullptr);
  SendRefusal(joiner, GetEnglishNumberedText(refusal));
  return 1;
}

void SendJoinOk(int joiner) {
  NetConnection* j = OpenJoiner(joiner);
  if (!j || CheckAdmission(joiner)) return;
  const uint8_t ok[JOIN_OK_SIZE] = {0, 0};
  if (!SendReply(j, ok, sizeof ok, TXT_3n_sendokfl)) return;
  if (NetworkDebug) AddSystemMessage(TXT_3n_sentokng);
  j->joinerPhase = 1;
  j->timeStamp = GameClockMs;
  // From here IsJoinInProgress is true, so CheckAdmission turns other joiners away, and
  // ReceiveJoinerHello starts to accept the hello. Both this and step 1 are set only once the OK
  // is sent.
  JoinerState = JS_OK_SENT;
  j->handshakeStep = 1;
}

void SendNameReply(int joiner) {
  NetConnection* j = OpenJoiner(joiner);
  if (!j) return;
  const int dedicated = ProgramMode != MODE_NORMAL ? 1 : 0;
  uint8_t reply[NAME_REPLY_SIZE];
  // Outside MODE_NORMAL one connection is taken off both numbers: 5 connections of 12 are shown as
  // 4 of 11.
  reply[0] = static_cast<uint8_t>(ConnectionCount - dedicated);
  reply[1] = static_cast<uint8_t>(CfgMaxConns - dedicated);
  PutLe16(reply + 2, static_cast<uint16_t>(CfgMPFlags | (QualifyMinutes > 0 ? QUALIFYING_FLAG : 0)));
  PutText(reply + 4, 32, CfgGameName);
  if (!SendReply(j, reply, sizeof reply, TXT_3n_sendnmfl)) return;
  j->joinerPhase = 1;
  j->timeStamp = GameClockMs;
}

void SendPingReply(int joiner) {
  NetConnection* j = OpenJoiner(joiner);
  if (!j) return;
  char code[8] = {};
  FormatTrackCode(code);
  uint8_t reply[PING_REPLY_SIZE] = {};
  // Four bytes of the track code come first, then 'H' and a zero, then the low 16 bits of the
  // rules.
  std::memcpy(reply, code, 4);
  reply[4] = 'H';
  reply[5] = 0;
  PutLe16(reply + 6, static_cast<uint16_t>(CfgMPRules));
  if (!SendReply(j, reply, sizeof reply, TXT_3n_sendpgfl)) return;
  j->joinerPhase = 1;
  j->timeStamp = GameClockMs;
}

void SendTrackReply(int joiner) {
  NetConnection* j = OpenJoiner(joiner);
  if (!j || CheckAdmission(joiner)) return;
  uint8_t reply[TRACK_REPLY_SIZE];
  reply[0] = 0;
  reply[1] = static_cast<uint8_t>(TrackChoice.config);
  reply[2] = static_cast<uint8_t>(TrackChoice.reversed);
  reply[3] = static_cast<uint8_t>(TrackChoice.weather);
  PutText(reply + 4, 32, SelectedTrack);
  if (!SendReply(j, reply, sizeof reply, TXT_3n_sendtkfl)) return;
  // Phase 3 allows 12000 ms for loading, which kind 4 packets renew. JoinerState is not touched,
  // so admission is tested again when the guest returns with kind 0.
  j->joinerPhase = 3;
  j->timeStamp = GameClockMs;
}

void SendRefusal(int joiner, const char* text) {
  NetConnection* j = OpenJoiner(joiner);
  if (!j) return;
  uint8_t refusal[REFUSAL_SIZE];
  PutText(refusal, REFUSAL_SIZE, text);
  SendJoinerFrame(j, refusal, sizeof refusal);
  // Phase 2 makes GuestHandshake drop whatever the joiner still sends, and CheckJoinerTimeOut
  // closes the socket once more than 2000 ms have passed.
  j->joinerPhase = 2;
  j->timeStamp = GameClockMs;
}

void AcceptJoiner(int joiner) {
  NetConnection* j = OpenJoiner(joiner);
  if (!j) return;
  j->joinerPhase = 1;
  j->timeStamp = GameClockMs;
  // The count is read and raised under one lock, so two additions cannot take the same entry.
  EnterCriticalSection(&ConnectLock);
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  if (count + 1 >= MAX_CLIENTS || count >= MAX_NET_CONNECTIONS) {
    // The lock is released before the refusal is sent, so it is not held during network output.
    LeaveCriticalSection(&ConnectLock);
    SendRefusal(joiner, GetEnglishNumberedText(NT_HOST_FULL));
    return;
  }
  // The client index is one above the place in NetConnections: with 3 guests the new one is entry
  // 3 and client 4.
  j->clientIndex = count + 1;
  if (ServerSide) {
    JoinerState = JS_ACCEPTED;
    NetConnections[count] = *j;
    ClearConnection(j);
    // Published last, with release order: a reader that loads the new count with acquire, as
    // IsHostFull does, also sees the finished entry. The joiner's old record is empty by now and
    // must not be used further.
    NetConnectionCount.store(count + 1, std::memory_order_release);
  }
  LeaveCriticalSection(&ConnectLock);
  if (!ServerSide) return;
  // Only the packet kind is set; the other seven bytes are zero.
  const uint8_t connecting[GUEST_CONNECTING_SIZE] = {PKT_GUEST_CONNECTING};
  AddFramePacket(connecting, sizeof connecting);
  if (NetworkDebug) AddSystemMessage(TXT_3n_informng);
}
