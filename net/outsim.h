// OutSim: the car motion sent to an outside program.
//
// A stand-in until OutSim is built: it never opens a socket.
#pragma once
#include <cstdint>

// 1 while the OutSim socket is open.
extern int32_t OutSimOpen;

// Closes the OutSim socket and ends its use of the network.
void OutSimClose();
