/*
 * Keeps its own copy of the functions plugged in last.
 */
#include "race/mpr_net_link.h"

namespace {
MprNetLink Link;
}

void PlugMprNetLink(const MprNetLink& link) { Link = link; }

const MprNetLink& PluggedMprNetLink() { return Link; }
