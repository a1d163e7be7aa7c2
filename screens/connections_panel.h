// The connections panel: the list of a game's connections with their
// buttons (options, kick and ban, the setup exchange, the view), added for
// one frame by the master connection screen and over the running game.
//
// The panel stands at the right of the screen; with more than 12
// connections its rows shrink so that all fit in 0.72 screen units. The
// actions outside the network's own (a message to a user, the setup
// exchange, the view that follows a car) are plugged in by their owners;
// until then those buttons do nothing.
#pragma once
#include <cstdint>

struct Screen;

// What the panel's buttons ask of their owners, each with a connection
// (client record) index; null while nothing is plugged in.
struct ConnectionsPanelCalls {
  void (*messageTo)(Screen* owner, int client);   // a message to that user
  void (*sendSetup)(Screen* owner, int client);   // the own car setup to that connection
  void (*saveSetup)(Screen* owner, int client);   // save the setup it sent
  void (*followCar)(Screen* owner, int client);   // the view follows a car of that connection
};
extern ConnectionsPanelCalls ConnectionsPanelActions;

// The panel's measures, screen units.
constexpr float CONNECTIONS_ROW_HEIGHT = 0.06f;
constexpr float CONNECTIONS_ALL_ROWS = 0.72f;  // the height all rows share beyond 12 connections
constexpr int CONNECTIONS_FULL_ROWS = 12;
constexpr float CONNECTIONS_RIGHT = 0.95f;
constexpr float CONNECTIONS_HEADER_TOP = 0.89f;  // less a row height for each connection

// The height of one row for n connections.
float ConnectionsRowHeight(int n);

// Whether the kick and ban column is shown for the mode (0 names only, 2
// the master connection screen, others the game view's).
bool ConnectionsKickColumnShown(int mode);

// The panel's left edge for the mode and flags.
float ConnectionsPanelLeft(int mode, int hasLocalCar, int live);

// Adds the panel's buttons for this frame. mode 0 shows the names only and
// nothing is clickable; the buttons are clickable only while the owner has
// no child screen.
void AddConnectionsPanel(Screen* owner, int mode, int hasLocalCar, int live);

// The kick and ban buttons (for tests): the client index as value. The host
// kicks (or bans for 12 hours) at once; a guest asks the host for a vote.
void ConnectionsKickClicked(Screen* owner, int32_t ignored, intptr_t client);
void ConnectionsBanClicked(Screen* owner, int32_t ignored, intptr_t client);
