// The screens plugged into the floors below: the in-race menu and the
// options menu into the race, the race setup screen into the game packets.
#pragma once

void PlugScreensIntoRace();
void PlugLobbyIntoNetwork();
