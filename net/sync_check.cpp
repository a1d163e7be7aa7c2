#include "net/sync_check.h"

// Nothing is checked yet: the request and the reply arrive at the same
// frame everywhere and are taken as in step.
void SendSyncReply(uint32_t) {}

void CheckSyncReply(int, const uint8_t*) {}
