// The player's choice: the live copy that the screens change, of which the
// settings keep the saved copy ("Ply Name", "Selected Car", ...). The
// race's own players are made from it.
#pragma once
#include <cstdint>

struct PlayerChoiceRecord {
  char playerName[32];
  char selectedCar[32];
  char mapName[32];
  char setupName[16];
  char coloursName[16];
  int32_t setupIndex;
  int32_t coloursIndex;
  int32_t defaultLighting;
};
extern PlayerChoiceRecord PlayerChoice;
