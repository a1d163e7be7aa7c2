#include "net/outsim.h"

int32_t OutSimOpen = 0;

void OutSimClose() { OutSimOpen = 0; }
