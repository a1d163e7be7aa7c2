/*
 * Starts with car models 0 to 15 allowed and InSim off.
 */
#include "net/host_settings.h"

int32_t AllowedCars = 0xFFFF;
char InSimPort[8];
int32_t InSimRequested = 0;
