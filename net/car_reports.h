// What the network does with the cars' reports: the distance a local player
// drove goes to the host, the times taken at the crossings to the other
// machines; a car driven the wrong way warns and kicks a guest on a
// multiplayer host.
#pragma once

void PlugNetworkIntoCars();
