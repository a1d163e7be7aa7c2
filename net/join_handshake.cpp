// The host's side of the join handshake: the reader of the joiners' frames,
// the kinds of handshake packet, the UDP hello and the game-data check.
#include "net/join_handshake.h"

#include <cstring>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "base/program_mode.h"
#include "net/auth_joiners.h"
#include "net/bans.h"
#include "net/game_data_check.h"
#include "net/join_handshake_local.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/packet_to_master_report.h"
#include "net/position_receive.h"
#include "race/race.h"  // HandshakeSeed
#include "ui/message_list.h"

int32_t JoinerState = JS_NONE;
// Holds the id given last: NextJoinerId steps it before use, so the first joiner asked about gets
// 2.
uint8_t JoinerIdCounter = 1;

namespace {

constexpr int JRA_SIZE = 36;  // the tag and its fields

// Null for an index out of range and for a place whose socket is closed, so callers need just one
// test.
NetConnection* JoinerAt(int joiner) {
  if (joiner < 0 || joiner >= JoinerCount || joiner >= MAX_JOINERS) return nullptr;
  NetConnection* j = &Joiners[joiner];
  return j->socket == NO_SOCKET ? nullptr : j;
}

void RejectUnknownProtocol(NetConnection* j) {
  if (NetworkDebug) AddMessagePair(TXT_3n_gstrejct, TXT_3n_unkproto, nullptr);
  j->CloseSocket();
}

char LowerAscii(uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

// The two passwords are equal without regard to case. Both are read in
// place, never past their width, and every position is looked at whatever
// an earlier one gave.
bool SamePassword(const uint8_t* field, const char* setting, int width) {
  uint8_t differ = 0;
  uint8_t endA = 0;
  uint8_t endB = 0;
  for (int i = 0; i < width; ++i) {
    // The end marks stay set once a zero is met, and they are updated before the characters are
    // taken. Bytes behind a terminator therefore count as 0, and leftovers there cannot make equal
    // passwords differ.
    endA |= field[i] == 0;
    endB |= setting[i] == 0;
    const uint8_t a = endA ? 0 : static_cast<uint8_t>(LowerAscii(field[i]));
    const uint8_t b = endB ? 0 : static_cast<uint8_t>(LowerAscii(static_cast<uint8_t>(setting[i])));
    differ |= static_cast<uint8_t>(a ^ b);
  }
  return differ == 0;
}

bool SameUserName(const char* a, const char* b) {
  for (int i = 0; i < HANDSHAKE_USER_FIELD; ++i) {
    if (LowerAscii(static_cast<uint8_t>(a[i])) != LowerAscii(static_cast<uint8_t>(b[i]))) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// The user name of the 64-byte form, terminated within its field.
void ReadUserName(const uint8_t* payload, char out[HANDSHAKE_USER_FIELD]) {
  std::memcpy(out, payload + 24, HANDSHAKE_USER_FIELD);
  out[HANDSHAKE_USER_FIELD - 1] = 0;
}

void RefuseNumbered(int joiner, int number) { SendRefusal(joiner, GetEnglishNumberedText(number)); }

// Kinds 0 and 3 (and 5 when the host is not on the master server): the
// game password, the form, the ticket; then OK or the track.
void ReadJoin(int joiner, int length, const uint8_t* payload, int kind) {
  NetConnection* j = &Joiners[joiner];
  const uint8_t* password = payload + 8;
  // An empty admin setting matches nothing; without that test, a joiner with an empty password
  // field would become admin.
  const bool adminGiven = CfgGameAdmin[0] && SamePassword(password, CfgGameAdmin, HANDSHAKE_PASSWORD_FIELD);
  // The admin password also opens a host whose game password is different.
  if (CfgGamePass[0] && !SamePassword(password, CfgGamePass, HANDSHAKE_PASSWORD_FIELD) && !adminGiven) {
    // An empty field means that the joiner gave no password, so it is told the host is private
    // instead of that the password is wrong.
    RefuseNumbered(joiner, password[0] ? NT_WRONG_PASSWORD : NT_PRIVATE_HOST);
    return;
  }
  if (adminGiven) j->admin = 1;
  // The 24-byte form has neither ticket nor user name, so it cannot be used to join. This comes
  // after the password test, so a wrong password is reported first.
  if (length == HANDSHAKE_SHORT_SIZE) {
    SendRefusal(joiner, TXT_3n_hostiden);
    return;
  }
  // A joiner that already has a master user id skips the ticket lookup. Otherwise the 32-byte form
  // must match a record in id and both words; the other forms leave record null and are refused.
  if (CfgConnToMaster && j->masterUserId == 0) {
    const AuthJoiner* record = nullptr;
    if (length == HANDSHAKE_TICKET_SIZE) {
      const uint16_t wordA = static_cast<uint16_t>(payload[28] | payload[29] << 8);
      const uint16_t wordB = static_cast<uint16_t>(payload[30] | payload[31] << 8);
      record = FindAuthJoiner(GetLe32(payload + 24), wordA, wordB);
    }
    if (!record) {
      RefuseNumbered(joiner, NT_UNAUTHORISED);
      return;
    }
    j->masterUserId = record->ticketId;
    // The name comes from the record found by the ticket, not from the packet.
    std::memcpy(j->userName, record->userName, sizeof j->userName);
    j->userName[sizeof j->userName - 1] = 0;
  } else if (!CfgConnToMaster && length == HANDSHAKE_NAME_SIZE) {
    ReadUserName(payload, j->userName);
  }
  // Kind 0 is sent by a guest whose track is loaded and gets the OK. The other kinds get the track
  // first, which leaves JoinerState alone, so a loading guest does not hold up other joins.
  if (kind == HK_JOIN)
    SendJoinOk(joiner);
  else
    SendTrackReply(joiner);
}

uint8_t NextJoinerId() {
  uint8_t id = static_cast<uint8_t>(JoinerIdCounter + 1);
  // After 255 the byte wraps to 0, which FindJoinerById treats as no id, so counting goes on at 1.
  if (id == 0) id = 1;
  JoinerIdCounter = id;
  return id;
}

void SendJoinRequestToMaster(const NetConnection& j, const uint8_t* payload) {
  // The first byte gives the length of what follows, 36: tag and zero at 1 to 4, user name at 5 to
  // 28, joiner id at 29, a zero, salt at 31 and proof at 33 to 36. The payload must be the 64-byte
  // form, because salt and proof are read from its bytes 58 to 63.
  uint8_t frame[1 + JRA_SIZE] = {JRA_SIZE, 'J', 'R', 'A', 0};
  std::memcpy(frame + 5, j.userName, HANDSHAKE_USER_FIELD);
  frame[29] = j.joinerId;
  frame[30] = 0;
  std::memcpy(frame + 31, payload + 58, 2);  // salt
  std::memcpy(frame + 33, payload + 60, 4);  // password proof
  MasterFrameSender(frame, sizeof frame);
}

// Kind 5: a joiner on the local network asks by user name; on the master
// server the master checks the name and its password.
void ReadJoinByName(int joiner, int length, const uint8_t* payload) {
  NetConnection* j = &Joiners[joiner];
  if (!IsLanAddress(j->ipText)) {
    j->CloseSocket();
    return;
  }
  if (!CfgConnToMaster) {
    ReadJoin(joiner, length, payload, HK_JOIN_LISTED);
    return;
  }
  if (length != HANDSHAKE_NAME_SIZE) {
    SendRefusal(joiner, TXT_3n_hostiden);  // no user name to ask the master about
    return;
  }
  char name[HANDSHAKE_USER_FIELD];
  ReadUserName(payload, name);
  // Outside MODE_NORMAL the first client record is not compared; SendNameReply leaves one
  // connection out of its numbers in the same case.
  const int first = ProgramMode != MODE_NORMAL ? 1 : 0;
  for (int c = first; c < ConnectionCount && c < MAX_CLIENTS; ++c) {
    char known[HANDSHAKE_USER_FIELD];
    std::memcpy(known, ClientInfo[c].userName, sizeof known);
    known[sizeof known - 1] = 0;
    // An empty name is not compared, so it does not collide with a record that has no name.
    if (name[0] && SameUserName(known, name)) {
      RefuseNumbered(joiner, NT_NO_DOUBLE_JOIN);
      return;
    }
  }
  if (!MasterFrameSender) {
    RefuseNumbered(joiner, NT_LOST_MASTER);
    return;
  }
  // The id must be set before the request is built, since it travels in the frame and
  // FindJoinerById later finds the joiner by it. The time is renewed as well, so the wait for the
  // master starts from now.
  j->joinerId = NextJoinerId();
  std::memcpy(j->userName, name, sizeof j->userName);
  j->timeStamp = GameClockMs;
  SendJoinRequestToMaster(*j, payload);
}

void ReadHandshakePacket(int joiner, int length, const uint8_t* payload) {
  NetConnection* j = &Joiners[joiner];
  // The fields must end where the form says; what follows otherwise is
  // not known, so such a packet gets no answer at all.
  if (payload[23] != 0 || (length == HANDSHAKE_NAME_SIZE && payload[47] != 0)) {
    j->CloseSocket();
    return;
  }
  if (length == HANDSHAKE_NAME_SIZE) {
    char name[HANDSHAKE_USER_FIELD];
    ReadUserName(payload, name);
    // The ban is tested before the kind is looked at, so a banned name in the 64-byte form gets no
    // other reply either.
    if (IsUserBanned(name)) {
      RefuseNumbered(joiner, NT_HOST_REFUSED);
      return;
    }
  }
  if (payload[0] != 0 || payload[1] != 3) {
    RejectUnknownProtocol(j);
    return;
  }
  // Little-endian: the bytes 'H' and 0 that BuildHandshake writes give 0x0048, which is 72.
  j->guestVersion = static_cast<uint16_t>(payload[2] | payload[3] << 8);
  // Byte 21 is the last of the password field (8 to 21). If it is not zero the password has no
  // terminator, meaning more than 13 characters.
  if (payload[21] != 0) {
    SendRefusal(joiner, TXT_3c_passlong);
    return;
  }
  if (!(payload[22] & 1)) {
    SendRefusal(joiner, TXT_3n_reqver3h);
    return;
  }
  if (payload[4] != HANDSHAKE_PROTOCOL) {
    SendRefusal(joiner, TXT_3n_hostiden);
    return;
  }
  switch (payload[5]) {
    case HK_NAME:
      SendNameReply(joiner);
      break;
    case HK_PING:
      SendPingReply(joiner);
      break;
    case HK_ALIVE:
      if (NetworkDebug) AddSystemMessage(TXT_3n_gstalive);
      // Only the time is renewed and the phase stays, so a joiner loading the track gets another
      // 12000 ms.
      j->timeStamp = GameClockMs;
      break;
    case HK_JOIN_BY_NAME:
      ReadJoinByName(joiner, length, payload);
      break;
    case HK_JOIN:
    case HK_JOIN_LISTED:
      ReadJoin(joiner, length, payload, payload[5]);
      break;
    default:
      break;
  }
}

// The joiner's checksums of its game data for the seed it was sent.
void ReadGameDataAnswer(int joiner, const uint8_t* payload) {
  NetConnection* j = &Joiners[joiner];
  // Step 2 is set once the game-data check has gone out; an answer at another step was not asked
  // for.
  if (j->handshakeStep != 2) {
    if (NetworkDebug) AddSystemMessage(TXT_3n_unexrply);
    j->CloseSocket();
    return;
  }
  // The host's own sums must be made for the seed this joiner was sent, so it is put in place
  // before they are computed.
  HandshakeSeed = j->checkSeed;
  uint32_t sums[GAME_DATA_CHECKSUMS];
  GameDataChecksums(sums);
  uint32_t differ = 0;
  // The differences are gathered with OR, so the result is zero only when every checksum matches.
  for (int i = 0; i < GAME_DATA_CHECKSUMS; ++i) differ |= sums[i] ^ GetLe32(payload + 4 * i);
  if (differ) {
    RefuseNumbered(joiner, NT_CARS_DONT_MATCH);
    return;
  }
  // CheckAdmission tested this before the OK, but a client may have begun to leave since then.
  if (IsClientLeaving()) {
    RefuseNumbered(joiner, NT_PLAYER_DISCONNECTING);
    return;
  }
  // The step and the UDP answer come before AcceptJoiner, which copies this record into
  // NetConnections and then clears it.
  j->handshakeStep = 0;
  j->SendUdp(GameTag, GAME_TAG_SIZE);
  AcceptJoiner(joiner);
}

}  // namespace

// Sorts packets by length alone: 16 bytes is the answer to the game-data check, 24, 32 or 64 a
// handshake form. The readers rely on this when they use fixed offsets.
void GuestHandshake(int joiner, int length, const uint8_t* payload) {
  NetConnection* j = JoinerAt(joiner);
  if (!j || !payload) return;
  // A refused joiner is only waiting to be closed: nothing it sends may
  // renew its time or win it another answer.
  if (j->joinerPhase == 2) return;
  switch (length) {
    case GAME_DATA_CHECK_SIZE:
      ReadGameDataAnswer(joiner, payload);
      break;
    case HANDSHAKE_SHORT_SIZE:
    case HANDSHAKE_TICKET_SIZE:
    case HANDSHAKE_NAME_SIZE:
      ReadHandshakePacket(joiner, length, payload);
      break;
    default:
      RejectUnknownProtocol(j);
      break;
  }
}

void ReceiveJoinerHello(const uint8_t*, int length, const NetAddress& from) {
  if (length != GAME_TAG_SIZE || JoinerState != JS_OK_SENT) return;
  int joiner = -1;
  // Searches from the newest joiner down for one at step 1, which SendJoinOk sets.
  for (int i = JoinerCount - 1; i >= 0 && i < MAX_JOINERS; --i)
    if (Joiners[i].socket != NO_SOCKET && Joiners[i].handshakeStep == 1) {
      joiner = i;
      break;
    }
  if (joiner < 0) return;
  NetConnection& j = Joiners[joiner];
  const NetAddress none{};
  // A peer that is already filled in means the hello was taken before, so a repeated datagram
  // changes nothing.
  if (std::memcmp(&j.udpPeer, &none, sizeof none) != 0) return;
  // Only the address must agree with the TCP connection. The UDP port may differ, and the
  // datagram's own is stored for replies.
  if (j.tcpPeer.address != from.address) return;
  j.udpPeer = from;
  // The 16-bit seed is stepped and then put in both halves of checkSeed: a seed of 1 becomes 31,
  // and 31 * 65536 + 31 gives 2031647. The product is unsigned because a large seed would overflow
  // a signed 32-bit integer.
  RandomSeed = (RandomSeed * 25 + 6) & 0xFFFF;
  j.checkSeed = static_cast<uint32_t>(RandomSeed) * 65536u + static_cast<uint32_t>(RandomSeed);
  uint8_t check[GAME_DATA_CHECK_SIZE] = {};
  PutLe32(check, static_cast<uint32_t>(CfgMPRules));
  PutLe32(check + 4, static_cast<uint32_t>(CfgMPFlags));
  PutLe32(check + 12, j.checkSeed);
  if (!SendJoinerFrame(&j, check, sizeof check)) {
    if (NetworkDebug) AddSystemMessage(TXT_3n_scrutfld);
    j.CloseSocket();
    return;
  }
  // Set only after the check was sent, as ReadGameDataAnswer closes a joiner that answers at
  // another step.
  j.handshakeStep = 2;
  j.SendUdp(GameTag, GAME_TAG_SIZE);
}

bool IsLanAddress(const char* text) {
  if (!text) return false;
  NetAddress a{};
  if (!NetAddressFromText(text, 0, &a)) return false;
  const uint32_t ip = a.address;
  // The first number of the address is in the top byte. A shift by 20 keeps twelve bits, so 172.16
  // to 172.31 (0xAC10 to 0xAC1F) give 0xAC1, while 172.32 gives 0xAC2 and fails.
  return ip == 0x7F000001u || (ip >> 24) == 10 || (ip >> 20) == 0xAC1 || (ip >> 16) == 0xC0A8;
}

void CheckJoinerTimeOut(int joiner) {
  NetConnection* j = JoinerAt(joiner);
  if (!j) return;
  // The limits are exceeded, not reached: a joiner in phase 1 is kept at 6000 ms and closed at
  // 6001. A phase other than 1, 2 or 3 has no limit.
  const int32_t waited = GameClockMs - j->timeStamp;
  switch (j->joinerPhase) {
    case 1:
      if (waited > JOINER_WAITING_LIMIT_MS) {
        AddSystemMessage(TXT_3n_newgsttm);
        j->CloseSocket();
      }
      break;
    case 2:
      if (waited > JOINER_REFUSED_LIMIT_MS) j->CloseSocket();
      break;
    case 3:
      if (waited > JOINER_LOADING_LIMIT_MS) j->CloseSocket();
      break;
    default:
      break;
  }
}

int FindJoinerById(uint8_t joinerId) {
  if (joinerId == 0) return -1;
  for (int i = 0; i < JoinerCount && i < MAX_JOINERS; ++i)
    if (Joiners[i].socket != NO_SOCKET && Joiners[i].joinerId == joinerId) return i;
  return -1;
}
