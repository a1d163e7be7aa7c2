// InSim: the UDP interface for one outside controlling program.
//
// A stand-in with only the calls the command line and shutdown make; it
// opens no socket. The InSim code that owns it replaces it.
#pragma once
#include <cstdint>

// 0 closed; 1 socket open, waiting for the controller; 2 a controller is
// connected.
extern int32_t InSimOpen;

namespace InSim {
// Opens InSim on the port held in InSimPort; returns 1, or 0 on failure.
int Initialise();
}  // namespace InSim

// Closes the InSim socket when open and returns InSim to closed.
void InSimShutdown();
