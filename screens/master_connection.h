// The master connection screen: the host's settings during a game, opened
// from the connections panel's "options".
//
// It shows the state of the link to the master server with a "connect"
// button, the visibility, the game's name and passwords while no master
// link is open, the network load, the bans with their editor, the rule
// toggles and the connections panel. Every change takes effect at once and
// goes to the guests.
#pragma once
#include <cstdint>

#include "ui/screen.h"

struct MasterConnectionScreen {
  Screen head;
  int32_t state;       // 0 shown, 1 waiting for an announcement started by "connect"
  int32_t uploadFits;  // the network rows' estimate fits
  char bansText[32];   // "%d banned" as shown
};

// 1 after the user closed the host's master link on this screen: the link
// is not reconnected by itself meanwhile. "connect" and the start new game
// screen clear it.
extern int32_t MasterClosedByHand;

// Creates the screen under the parent and makes it active.
Screen* CreateMasterConnectionScreen(Screen* parent);

// The "connect" button: closes an open master link by hand; otherwise
// clears MasterClosedByHand so the link may be made again.
void MasterConnectAction(Screen* screen, int32_t ignored, intptr_t value);
