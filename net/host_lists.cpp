/*
 * Gives the shutdown a function to call; it changes nothing.
 */
#include "net/host_lists.h"

void FreeHostLists() {}
