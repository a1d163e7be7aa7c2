#include "net/sync_check.h"

// The request is answered and the reply taken without a check of the
// shared state yet.
void SendSyncReply(uint32_t) {}

void CheckSyncReply(int, const uint8_t*) {}
