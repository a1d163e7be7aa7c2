#include "screens/main_menu.h"

#include <cstring>

#include "app/screen.h"
#include "app/string_helpers.h"
#include "race/game_state.h"

Screen* MainMenuScreen = nullptr;
int32_t RaceSetupRequests = 0;
char QueuedReplayName[128];
int32_t QueuedReplayKind = 0;

bool IsMainMenuOnTop() {
  return MainMenuScreen && !MainMenuScreen->child && GameState != GAME_RACE && GameState != GAME_REPLAY;
}

void OpenRaceSetupFromMenu() { ++RaceSetupRequests; }

int QueueMenuReplay(const char* name, int kind) {
  if (!name || std::strlen(name) >= sizeof QueuedReplayName) return 0;
  CopyBounded(QueuedReplayName, name, sizeof QueuedReplayName);
  QueuedReplayKind = kind;
  return 1;
}
