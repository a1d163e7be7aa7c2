// The position data that arrives outside the frame bundles: the game's UDP
// datagrams and position frames by TCP. Their readers are not built yet:
// a datagram is read and only the guest's UDP hello answer is taken.
#pragma once
#include <cstdint>

constexpr int GAME_TAG_SIZE = 4;  // the UDP hello: "ZOV" and a zero byte
extern const uint8_t GameTag[GAME_TAG_SIZE];

// Reads one datagram from UdpSocket. On a guest the host's 4-byte UDP
// hello sets UdpHelloAnswered; on a host a 4-byte datagram is offered to
// the joiner waiting for its UDP hello; anything else is dropped.
void UdpReceive();

// Guest: a position frame by TCP from the client (the payload after its
// channel byte: u16 step number, 1-3 position packets). Dropped for now.
void ReadTcpPositions(int client, int length, const uint8_t* data);
