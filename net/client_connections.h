// What the host's automatic kick asks of the connections and bans. There
// is no connection list yet: a guest's client index stands for its
// connection, and no ban is kept.
#pragma once

// The index of the connection that serves the client; -1 when none: the
// client index itself while it is a guest's (1 to ConnectionCount - 1).
int FindClientConnection(int client);

// Bans the user name for the days (0: 12 hours). No ban is kept yet.
void BanUser(const char* userName, int days);
