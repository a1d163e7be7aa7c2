// The InSim interface, reduced to the shutdown's call until it is built.
#pragma once
#include <cstdint>

// 0 closed, 1 waiting for the outside program, 2 connected.
extern int32_t InSimOpen;

// Closes the InSim socket when open and returns InSim to closed.
void InSimShutdown();
