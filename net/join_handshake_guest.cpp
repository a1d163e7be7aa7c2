// The guest's side of the join handshake: the handshake packets it sends.
#include <cstring>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "net/join_handshake.h"
#include "net/join_handshake_local.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "ui/message_list.h"

HandshakeAccount JoinAccount{};

namespace {

// Copies at most width - 1 characters of the text, so that the field ends
// with a zero within its width.
void PutField(uint8_t* field, int width, const char* text, int textWidth) {
  // The smaller of the source's size and width - 1 limits the copy, so a 14-byte password field
  // takes 13 characters. The rest is not written and must already be zero.
  const size_t n = strnlen(text, static_cast<size_t>(textWidth < width - 1 ? textWidth : width - 1));
  std::memcpy(field, text, n);
}

int SendRequest(int connection, int kind, const char* shown) {
  if (connection < 0 || connection >= MAX_NET_CONNECTIONS) return 0;
  const int sent = SendHandshakeOn(&NetConnections[connection], kind);
  if (sent && NetworkDebug) AddSystemMessage(shown);
  return sent;
}

}  // namespace

int GetGameCode() { return GAME_CODE; }

// Fills the common 24 bytes first, then adds what the kind needs and returns the matching length,
// by which the host recognises the form.
int BuildHandshake(int kind, uint8_t out[HANDSHAKE_NAME_SIZE]) {
  // All 64 bytes are cleared whatever the kind, so short texts stay terminated and bytes 23 and
  // 47, which the host requires to be zero, are.
  std::memset(out, 0, HANDSHAKE_NAME_SIZE);
  out[0] = 0;
  out[1] = 3;
  out[2] = 'H';
  out[3] = 0;
  out[4] = HANDSHAKE_PROTOCOL;
  out[5] = static_cast<uint8_t>(kind);
  PutLe16(out + 6, GAME_CODE);
  // The host refuses a packet whose lowest bit here is not set.
  out[22] = 1;
  out[23] = 0;
  if (kind != HK_JOIN && kind != HK_JOIN_LISTED && kind != HK_JOIN_BY_NAME) return HANDSHAKE_SHORT_SIZE;
  PutField(out + 8, HANDSHAKE_PASSWORD_FIELD, CfgServerPass, static_cast<int>(sizeof CfgServerPass));
  if (kind != HK_JOIN_BY_NAME) {
    PutLe32(out + 24, JoinAccount.ticketId);
    PutLe16(out + 28, JoinAccount.ticketWords[0]);
    PutLe16(out + 30, JoinAccount.ticketWords[1]);
    return HANDSHAKE_TICKET_SIZE;
  }
  PutField(out + 24, HANDSHAKE_USER_FIELD, JoinAccount.userName, static_cast<int>(sizeof JoinAccount.userName));
  const size_t passwordLength = strnlen(JoinAccount.password, sizeof JoinAccount.password);
  if (passwordLength > 0) {
    // One step of the shared 16-bit seed: 7 becomes 36, which is then the salt.
    RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
    const uint16_t salt = static_cast<uint16_t>(RandomSeed);
    // The checksum starts from the salt and takes in the password byte by byte, so the proof
    // depends on both. The salt is sent along because the proof cannot be recomputed without it.
    uint32_t proof = salt;
    for (size_t i = 0; i < passwordLength; ++i) proof = AddCrcByte(proof, static_cast<uint8_t>(JoinAccount.password[i]));
    PutLe16(out + 58, salt);
    PutLe32(out + 60, proof);
  }
  return HANDSHAKE_NAME_SIZE;
}

int SendHandshake(int kind) { return SendHandshakeOn(&NetConnections[0], kind); }

int SendHandshakeOn(NetConnection* c, int kind) {
  uint8_t packet[HANDSHAKE_NAME_SIZE];
  const int length = BuildHandshake(kind, packet);
  return SendBuiltHandshake(c, packet, length);
}

// The buffer is wiped whether or not the send worked, so a retry needs a newly built packet.
int SendBuiltHandshake(NetConnection* c, uint8_t* packet, int length) {
  const int sent = SendJoinerFrame(c, packet, length) ? 1 : 0;
  std::memset(packet, 0, static_cast<size_t>(length));  // the password goes no further
  return sent;
}

int SendNameRequest(int connection) { return SendRequest(connection, HK_NAME, TXT_3n_sentnmrq); }

int SendPingRequest(int connection) { return SendRequest(connection, HK_PING, TXT_3n_sentpgrq); }
