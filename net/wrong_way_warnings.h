// The warnings and the kick that a car driven the wrong way gives a guest
// on a multiplayer host.
#pragma once

void PlugWrongWayWarningsIntoCars();
