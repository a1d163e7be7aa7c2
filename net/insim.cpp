#include "net/insim.h"

int32_t InSimOpen = 0;

int InSim::Initialise() {
  InSimOpen = 1;
  return 1;
}

void InSimShutdown() { InSimOpen = 0; }
