#include "net/join_handshake.h"

#include "base/game_clock.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "net/net_connection.h"
#include "net/tcp_frames.h"
#include "ui/message_list.h"

int32_t JoinerState = JS_NONE;
uint8_t JoinerIdCounter = 1;

namespace {

constexpr int32_t WAITING_LIMIT_MS = 6000;
constexpr int32_t REFUSED_LIMIT_MS = 2000;
constexpr int32_t LOADING_LIMIT_MS = 12000;

}  // namespace

int SendHandshake(int kind) { return SendHandshakeOn(&NetConnections[0], kind); }

int SendHandshakeOn(NetConnection* c, int kind) {
  uint8_t packet[HANDSHAKE_SHORT_SIZE] = {0, 3, 'H', 0, HANDSHAKE_PROTOCOL, static_cast<uint8_t>(kind)};
  PutLe16(packet + 6, GAME_CODE);
  packet[22] = 1;
  const int32_t joined = c->joined;
  c->joined = 1;
  SendRawFrame(c, packet, sizeof packet);
  const int sent = c->joined;  // a fatal error cleared it
  if (sent) c->joined = joined;
  return sent;
}

void GuestHandshake(int, int, const uint8_t*) {}

void CheckJoinerTimeOut(int joiner) {
  if (joiner < 0 || joiner >= JoinerCount || joiner >= MAX_JOINERS) return;
  NetConnection& j = Joiners[joiner];
  const int32_t waited = GameClockMs - j.timeStamp;
  switch (j.joinerPhase) {
    case 1:
      if (waited > WAITING_LIMIT_MS) {
        AddSystemMessage(TXT_3n_newgsttm);
        j.CloseSocket();
      }
      break;
    case 2:
      if (waited > REFUSED_LIMIT_MS) j.CloseSocket();
      break;
    case 3:
      if (waited > LOADING_LIMIT_MS) j.CloseSocket();
      break;
    default:
      break;
  }
}
