#include "net/insim.h"

int32_t InSimOpen = 0;

void InSimShutdown() { InSimOpen = 0; }
