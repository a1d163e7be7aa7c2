#include "net/multiplayer_state.h"

IPClientInfo ClientInfo[MAX_CLIENTS];
int32_t ConnectionCount = 1;
int32_t InMultiplayer = 0;
int32_t ServerSide = 1;
char JoinedHostName[32];
