// The join handshake as far as the socket layer meets it: the join state,
// the joiner ids, the guest's handshake packet, the host's reader of the
// joiners' frames and their time-outs.
#pragma once
#include <cstdint>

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

constexpr int HANDSHAKE_SHORT_SIZE = 24;  // the form of kinds 1, 2 and 4
constexpr uint8_t HANDSHAKE_PROTOCOL = 28;
constexpr uint16_t GAME_CODE = 10007;

// Guest: the handshake packet of the kind on the first entry of
// NetConnections, its joined flag forced to 1 for the send; 1 when sent, 0
// when the send failed. Every kind goes in its 24-byte form for now.
int SendHandshake(int kind);
// The same on the given record (a connect thread's new record).
int SendHandshakeOn(NetConnection* c, int kind);

// Host: the frame handler of the joiners (joiner index, payload length,
// payload). The handshake reader is not built yet: the frame is dropped.
void GuestHandshake(int joiner, int length, const uint8_t* payload);

// Host: closes a joiner that sent nothing for too long, by its phase from
// its timeStamp: waiting more than 6000 ms ("New guest timed out"),
// refused more than 2000 ms, loading the track more than 12000 ms.
void CheckJoinerTimeOut(int joiner);
