// The reader of every frame of a game connection: by its channel to the
// frame bundles, the individual packets or the position data, and on the
// host the forwarding of packets from one guest to another.
#pragma once
#include <cstdint>

// The frame handler of game connections; client is the connection's
// clientIndex. The guest being admitted (client = ConnectionCount) has its
// frames read, without their channel byte, as its first packets; any other
// client outside 0 .. ConnectionCount - 1 gives "Player number out of
// bounds" and the frame is dropped. On a guest a forwarded frame is read as
// coming from the client its UCID names ("Packet for unknown connection"
// when none), unless it is itself forwarded again, which is dropped.
void ReadConnectionFrame(int client, int length, const uint8_t* payload);

// Host: the forwarding of a channel-2 frame from the client to the client
// whose UCID it names, or to the guest being admitted.
void ForwardFromGuest(int client, int length, const uint8_t* payload);

// The leave packet told again to the sender of a frame for a leaving client.
constexpr uint8_t PKT_CLIENT_LEAVE = 25;
