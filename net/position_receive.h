// The position data that arrives outside the frame bundles: the game's UDP
// datagrams and position frames by TCP.
//
// A position datagram is a u16 header (the low 16 bits of the sender's
// StepTarget when it built the records) and 1 to 3 records of 64 bytes in
// the sender's slot order. A record waits in its player's slot until the
// race clock reaches its step and is then applied to the car once.
#pragma once
#include <cstdint>

constexpr int GAME_TAG_SIZE = 4;  // the UDP hello: "ZOV" and a zero byte
extern const uint8_t GameTag[GAME_TAG_SIZE];

constexpr int POSITION_HEADER_SIZE = 2;
constexpr int MAX_POSITION_RECORDS = 3;
constexpr int POSITION_FIRST_STEP = 100;  // no record counts before this race clock

// Records in a position datagram of this length: 1, 2 or 3 for 66, 130 or
// 194 bytes, else 0.
int PositionCarCount(int length);

// The step at which the sender measured the records of a datagram with
// this header: the sender's StepTarget nearest our own, less StepDelay.
int32_t PositionHeaderStep(uint16_t header);

// Stores the records (bytes = 64 x n) in the slots of their players, in
// slot order; a record whose player is not found in the slots after the
// previous one's ends the matching. A record is stored only when its step
// is at least 100 and later than the one its slot holds. Answers 1 when
// the datagram may be relayed, 0 when it is refused: outside GAME_RACE or
// before race clock 100, when clientIndex is not 0 and a record names a
// player of another connection (the records before it stay stored), or
// when a record's speed or angular speed is not a finite number (that
// record and those after it are not stored).
int ReadPositionPacket(const uint8_t* records, int bytes, int32_t step, int clientIndex);

// Reads one datagram from UdpSocket. On a guest the host's 4-byte UDP
// hello sets UdpHelloAnswered and position datagrams are read; on a host a
// 4-byte datagram is offered to the joiner waiting for its UDP hello, and
// in the race a position datagram from a guest's UDP address is read and,
// when acceptable, relayed unchanged to every other joined guest (by TCP
// to those that asked for their positions so).
void UdpReceive();

// Guest: a position frame by TCP from the host (the payload after its
// channel byte: u16 header, 1-3 position records). Ignored on a host.
void ReadTcpPositions(int client, int length, const uint8_t* data);

// Applies to its car each slot's waiting record whose step the race clock
// has reached, once.
void ApplyDuePositions();
