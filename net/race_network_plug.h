// The network plugged into the race: the connections' records, packets,
// the outside programs, the master report and the votes.
#pragma once

void PlugNetworkIntoRace();
