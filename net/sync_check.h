// The periodic synchronisation check: every machine computes a check of
// its shared state at the frame of the host's request, and the host
// compares the replies.
#pragma once
#include <cstdint>

// The reply to a synchronisation request with its nonce, computed at the
// request's frame on every machine.
void SendSyncReply(uint32_t nonce);

// Host: a guest's synchronisation reply (the 12-byte packet) checked
// against this machine's own.
void CheckSyncReply(int client, const uint8_t* packet);
