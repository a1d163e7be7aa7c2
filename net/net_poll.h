// The once-a-frame reading of every game socket, on the main thread.
#pragma once

#include "net/tcp_frames.h"

struct Screen;

// Host: more than this long since the newest connection's time stamp, a
// join that was accepted but not completed is dropped.
constexpr int32_t NEW_GUEST_LIMIT_MS = 12000;
// Guest: the keep-alive datagram goes when this long passed since the last.
constexpr int32_t UDP_KEEP_ALIVE_MS = 2000;

// In order: the host's listen socket (one new joiner, up to 6, else "Too
// many joiners" with network debugging and the socket closed); the UDP
// datagrams; a guest's empty keep-alive datagram; every connection's data
// through its frames to frameHandler (argument: the connection's
// clientIndex), a close or an error marking it fatal; every joiner's data
// to GuestHandshake (argument: the joiner's index) or its time-out, a
// closed joiner replaced by the last one, whose index is examined again;
// the drop of a new guest that took too long. A failed poll of the listen
// socket shows "WSAEnumNetworkEvents failed" (on the screen when there is
// one) and closes the network. Data that arrived before a peer closed is
// delivered before the close is acted on.
void NetPoll(Screen* screen, FrameHandler frameHandler);
