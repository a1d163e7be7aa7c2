#include "net/client_connections.h"

#include "net/multiplayer_state.h"

int FindClientConnection(int client) { return client > 0 && client < ConnectionCount ? client : -1; }

void BanUser(const char*, int) {}
