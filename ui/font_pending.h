// Calls the buttons and message list make into a neighbour that is being
// built at the same time: the InSim link. Minimal stand-ins until then.
#pragma once
#include <cstdint>

// The option flags the InSim program asked for; bit 4 (16): separate
// player messages.
extern int32_t InSimOptionFlags;

// The user name of the player at that index of the connection table
// (empty in the stand-in).
const char* ClientUserName(int index);
