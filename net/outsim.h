// OutSim: the car motion sent to an outside program, one 64-byte datagram
// each time "OutSim Delay" hundredths of race time have passed, on a UDP
// socket connected to "OutSim IP" : "OutSim Port".
#pragma once
#include <cstdint>

#include "platform/net.h"
#include "race/network_calls.h"  // OutSimLastStep

class Car;

// 1 while the OutSim socket is connected.
extern int32_t OutSimConnected;
extern NetSocket OutSimSocket;

// The packet buffer, little-endian: u32 time (ms), 3 x f32 angular velocity
// (rad/s, world axes), f32 heading, pitch, roll (rad), 3 x f32
// acceleration (m/s^2), 3 x f32 velocity (m/s), 3 x s32 position
// (1/65536 m).
constexpr int OUTSIM_PACKET_SIZE = 64;
extern uint8_t OutSimPacket[OUTSIM_PACKET_SIZE];

namespace OutSim {
// Closes any open socket, then connects a new one to the settings'
// address: 1, or 0 with the failure shown and nothing left open.
int UDPConnect();
}  // namespace OutSim

// Closes the OutSim socket and ends its use of the network.
void OutSimClose();

// Heading, pitch and roll (rad) of an orientation matrix r0..r8 (stored
// order, three rows of three); an angle whose two terms are both within
// 0.001 stays 0 and so do the angles after it.
void OutSimAngles(const float r[9], float angles[3]);

// Fills OutSimPacket from the car at the race clock (hundredths).
void FillOutSimPacket(const Car* car, int32_t raceClock);

// Sends the buffer on the connected socket; the result is not checked.
void OutSimSend();
// Packets handed to OutSimSend.
extern int32_t OutSimSendCount;
