#include "race/game_session.h"

GameSession* CurrentSession = nullptr;
