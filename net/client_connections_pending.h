// What the host's automatic kick asks of the connections and bans, until
// the multiplayer connections are built.
#pragma once

// The index of the connection that serves the client; -1 when none. The
// stand-in: the client index itself while it is a guest's (1 to
// ConnectionCount - 1), else -1.
int FindClientConnection(int client);

// Bans the user name for the days (0: 12 hours). The stand-in keeps no ban.
void BanUser(const char* userName, int days);
