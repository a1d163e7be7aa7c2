// The join handshake: the short exchange on a new TCP connection before it
// carries game frames. The guest sends a handshake packet whose length tells
// its form (24, 32 or 64 bytes) and whose kind tells what it wants (to join,
// the host's name, a quick reply, to stay alive while it loads the track,
// to join by user name on the local network). The host admits one joiner at
// a time: OK, the UDP hello from the joiner's own address, the check of its
// built-in game data, and the joiner becomes a guest connection.
//
// Handshake packet (guest to host, little-endian):
//   0   4   version mark 0, 3, 'H', 0
//   4   1   protocol 28
//   5   1   kind
//   6   2   game code 10007
//   8  14   24-byte form: 0; else the game password, zero-terminated
//   22  1   1
//   23  1   0
//   32-byte form: 24 u32 ticket id, 28 u16 ticket word A, 30 u16 word B
//   64-byte form: 24 char[24] user name (byte 47 is 0), 48 ten zeros,
//                 58 u16 salt, 60 u32 password proof (both 0 without a
//                 password)
//
// Host replies (plain frames on the joiner's connection): OK (2 bytes),
// the game-data check (16), the name reply (36), the quick reply (8), the
// track reply (36) and a refusal (a 32-byte text, the connection closed
// 2000 ms later).
#pragma once
#include <cstdint>

#include "platform/net.h"

struct NetConnection;

// One join at a time.
enum JoinerStateValue : int32_t {
  JS_NONE = 0,
  JS_OK_SENT = 1,
  JS_ACCEPTED = 2,
  JS_GUEST_LIST = 3,
  JS_PROTECTED = 4,
  JS_P_ERROR = 5,
};
extern int32_t JoinerState;

// The id the next joiner is presented under, 1-255 (never 0).
extern uint8_t JoinerIdCounter;

// Kinds of handshake packet.
enum HandshakeKind : int {
  HK_JOIN = 0,          // join once the track is loaded
  HK_NAME = 1,          // the host's name and numbers
  HK_PING = 2,          // a quick reply
  HK_JOIN_LISTED = 3,   // join through the game list: the track first
  HK_ALIVE = 4,         // still loading the track
  HK_JOIN_BY_NAME = 5,  // join a host on the local network by user name
};

constexpr int HANDSHAKE_SHORT_SIZE = 24;   // kinds 1, 2 and 4
constexpr int HANDSHAKE_TICKET_SIZE = 32;  // kinds 0 and 3
constexpr int HANDSHAKE_NAME_SIZE = 64;    // kind 5
constexpr int HANDSHAKE_PASSWORD_FIELD = 14;  // bytes 8..21
constexpr int HANDSHAKE_USER_FIELD = 24;      // bytes 24..47 of the 64-byte form
constexpr uint8_t HANDSHAKE_PROTOCOL = 28;
constexpr uint16_t GAME_CODE = 10007;

constexpr int JOIN_OK_SIZE = 2;
constexpr int GAME_DATA_CHECK_SIZE = 16;   // the host's check and the guest's answer
constexpr int NAME_REPLY_SIZE = 36;
constexpr int PING_REPLY_SIZE = 8;
constexpr int TRACK_REPLY_SIZE = 36;
constexpr int REFUSAL_SIZE = 32;

constexpr int32_t JOINER_WAITING_LIMIT_MS = 6000;
constexpr int32_t JOINER_REFUSED_LIMIT_MS = 2000;
constexpr int32_t JOINER_LOADING_LIMIT_MS = 12000;

// ---- Guest side.

// What the handshake shows a host of this program's master account: the
// ticket of the master's find-host reply (kinds 0 and 3) and the account's
// user name and password (kind 5; only a salted proof of the password is
// sent). Filled by whoever talks to the master; zero = none.
struct HandshakeAccount {
  uint32_t ticketId;        // this program's master user id
  uint16_t ticketWords[2];  // the two words the master gave for this host
  char userName[24];        // zero-terminated within the field
  char password[24];        // zero-terminated within the field
};
extern HandshakeAccount JoinAccount;

// 10007.
int GetGameCode();

// Writes the handshake packet of the kind into out (64 bytes of room) and
// returns its length: 32 bytes for kinds 0 and 3, 64 for kind 5, else 24.
// The game password is the "Server Pass" setting; the 64-byte form draws
// its salt from RandomSeed (one step) when the account has a password.
int BuildHandshake(int kind, uint8_t out[HANDSHAKE_NAME_SIZE]);

// The handshake packet of the kind on the first entry of NetConnections,
// its joined flag forced to 1 for the send; 1 when sent, 0 when the send
// failed.
int SendHandshake(int kind);
// The same on the given record.
int SendHandshakeOn(NetConnection* c, int kind);
// Sends a packet made by BuildHandshake on the record (joined flag forced
// as above) and wipes it; 1 when sent. A connect thread sends the packet
// that the main thread built before starting it, so that the salt's draw
// from RandomSeed stays on the main thread.
int SendBuiltHandshake(NetConnection* c, uint8_t* packet, int length);
// 24-byte packets of kinds 1 and 2 on that entry of NetConnections
// ("Sent name request", "Sent ping request" with network debugging); 1
// when sent, 0 when not.
int SendNameRequest(int connection);
int SendPingRequest(int connection);

// ---- Host side.

// The frame handler of the joiners (joiner index, payload length, payload):
// the handshake packet, and the answer to the game-data check. A refused
// joiner's frames are dropped until it is closed.
void GuestHandshake(int joiner, int length, const uint8_t* payload);

// Refuses the joiner (and returns 1) when the host is full, the track
// changes or loads, a join is in progress or a player is connecting, or a
// client is leaving; else 0.
int CheckAdmission(int joiner);

// The host's replies to a joiner. Each send that fails closes the joiner.
void SendJoinOk(int joiner);
void SendNameReply(int joiner);
void SendPingReply(int joiner);
void SendTrackReply(int joiner);
// The text as a 32-byte refusal (cut to 31 characters); the joiner is
// closed 2000 ms later.
void SendRefusal(int joiner, const char* text);

// The joiner becomes the last entry of NetConnections (its place among the
// joiners cleared) and every computer is told with packet 34.
void AcceptJoiner(int joiner);

// The UDP hello of a joiner (a 4-byte datagram that arrived on the game
// port from the address): taken while an OK was sent, only from the TCP
// peer address of the last joiner that was sent it, once. The game-data
// check goes out and the hello is answered.
void ReceiveJoinerHello(const uint8_t* datagram, int length, const NetAddress& from);

// True for dotted text of a private local-network address: 127.0.0.1,
// 10.x.x.x, 172.16.x.x to 172.31.x.x, 192.168.x.x.
bool IsLanAddress(const char* text);

// Closes a joiner that sent nothing for too long, by its phase from its
// timeStamp: waiting more than 6000 ms ("New guest timed out"), refused
// more than 2000 ms, loading the track more than 12000 ms.
void CheckJoinerTimeOut(int joiner);

// Index of the joiner presented to the master under the id, or -1.
int FindJoinerById(uint8_t joinerId);
