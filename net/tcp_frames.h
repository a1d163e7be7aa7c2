// TCP frames: every stream of the program is cut into frames of one length
// byte (1-255, 0 is a stream error) and that many payload bytes. On the
// game link the first payload byte is the channel (its low 7 bits; above 3
// reads as 0):
//   0 CH_BUNDLE      u16 frame number, s16 lead, the frame bundle's sub-packets
//   1 CH_INDIVIDUAL  an individual packet: type byte and fields
//   2 CH_FORWARDED   u8 UCID, then a whole inner game-link payload (its
//                    channel byte first); on a guest the UCID names the
//                    sender, on the host the client it is meant for
//   3 CH_POSITIONS   u16 step number, then 1-3 position packets of 64 bytes
//
// Sends go out one send per frame. A frame the socket does not take is kept
// in the connection's emergency queue (at most 64 frames) and goes out, in
// order, before any later frame of that connection; the bytes of a frame a
// send took only part of stay at the head of the queue, so that the stream
// stays whole.
#pragma once
#include <atomic>
#include <cstdint>

#include "net/net_connection.h"

enum GameLinkChannel : uint8_t {
  CH_BUNDLE = 0,
  CH_INDIVIDUAL = 1,
  CH_FORWARDED = 2,
  CH_POSITIONS = 3,
};

constexpr int MAX_QUEUED_FRAMES = 64;
constexpr int MAX_FRAME_PAYLOAD = 255;
constexpr int MAX_VIA_HOST_LENGTH = 253;  // inner payload of SendPacketViaHost

// The handler of complete frames: (its argument, payload length, payload).
using FrameHandler = void (*)(int argument, int length, const uint8_t* payload);

// The buffer being split; cleared when a handler closes its connection.
extern std::atomic<ReceiveBuffer*> CurRecvBuffer;

// What ReceiveFrames found.
enum ReceiveFramesResult : int {
  RF_OK = 0,
  RF_STREAM_ERROR = 1,  // a length byte of 0: the caller closes the connection
  RF_BUFFER_FREED = 2,  // a handler closed the connection; the rest was dropped
};

// Appends the received bytes to the buffer, as many at a time as fit, and
// hands every complete frame to the handler in order; each frame is removed
// after its handler returned. When a handler closed the connection, stops at
// once without touching the freed buffer.
int ReceiveFrames(ReceiveBuffer* buffer, int handlerArgument, const uint8_t* data, int length, FrameHandler handler);

// The splitting of ReceiveFrames without the shared CurRecvBuffer (for a
// worker thread's link): after each handler stillHeld tells whether the
// buffer is still its connection's; when not, RF_BUFFER_FREED at once.
int SplitFrames(ReceiveBuffer* buffer, int handlerArgument, const uint8_t* data, int length, FrameHandler handler,
                bool (*stillHeld)(const ReceiveBuffer* buffer));

// One send of [length][data] on the record, without queueing a frame the
// socket does not take; nothing while joined is 0. A fatal error closes
// the connection (Close (0), fatal 1). Used for the handshake and the
// master link.
void SendRawFrame(NetConnection* c, const uint8_t* data, int length);

// The one send path of game frames; frame is [L][payload]. Nothing while
// the connection's joined is 0. Queued frames go first ("Cleared emergency
// packets" once the queue is empty); a frame that cannot go is queued
// unless noQueue; the 65th queued frame and a fatal error close the
// connection with fatal set.
void SendFrame(int connection, const uint8_t* frame, int noQueue);

// SendFrame of [length][data].
void SendFrameTo(int connection, const uint8_t* data, int length);
// SendFrame of [length + 1][3][data].
void SendPositionsTcp(int connection, const uint8_t* data, int length);
// SendFrame of [length + 2][2][sourceUcid][inner]; position frames (inner
// channel 3) are dropped rather than queued.
void ForwardFrame(int connection, uint8_t sourceUcid, int length, const uint8_t* inner);
// Guest: packet is [L][inner payload]; L above 253 is refused with the
// alert "SendPacketViaHost - MAXIMUM SIZE EXCEEDED"; else [L + 2][2]
// [targetUcid][inner] to the host.
void SendPacketViaHost(const uint8_t* packet, uint8_t targetUcid);
// Guest: one datagram on the connected UdpSocket; LastUdpSendMs = now.
void SendUdpToHost(const uint8_t* data, int length);
