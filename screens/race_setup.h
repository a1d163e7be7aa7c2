// The race setup screen's services to the typed commands.
//
// A stand-in until the race setup screen is built: RaceSetupScreen is set
// by whoever creates the screen (only tests, for now).
#pragma once
#include <cstdint>

struct Screen;

// The race setup screen while it exists, else null.
extern Screen* RaceSetupScreen;

// True when the race setup screen exists, has no child screen and no race
// or replay runs.
bool IsRaceSetupOnTop();

// The next AI name to use, 0 to 11.
extern int32_t AiNameIndex;

// Starting at AiNameIndex, the first of the 12 AI names that no player of
// the current race has (case-insensitive), moving the index round modulo
// 12: returns 1 with AiNameIndex on it, or 0 when all 12 are in use (the
// index back where it started).
int PickFreeAiName();
