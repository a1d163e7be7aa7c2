/*
 * Holds the switch for the extra network messages, off at start.
 */
#include "net/network_debug.h"

int32_t NetworkDebug = 0;
