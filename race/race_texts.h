// The large centred line over the race view: the one thing of the moment
// that the player must read (a vote countdown, paused, retired, wrong way,
// the last lap time, the start countdown, the race description), and the
// word that names the kind of session in start and end messages.
#pragma once

#include "race/race_texts_state.h"

// The language text of the session type: "practice session" when the race
// has no laps, otherwise "qualifying" in qualifying, else "race".
const char* GetSessionTypeName();

// The texts of one frame: the centred line and, under the race
// description, the wind line (both empty when nothing is shown).
struct SessionTexts {
  char line[160];
  char second[64];
};

// Fills out with the first case that applies this frame, in order: a
// pending vote outcome, the halted replay and pause (blinking with bit
// 0x400 of the game clock), the world loading, a car that failed to load,
// no viewed car, retired, finished, wrong way, a stop-go penalty, the last
// lap or split time, the race description in the first 4000 ms of the
// start-light clock, then the start countdowns and "Riding with". Nothing
// while an options page is shown over the race or the heads-up display is
// hidden. Returns 1 when a case applied (its line may still be empty).
int ComposeSessionTexts(const RaceTextState& state, SessionTexts* out);

// Draws the composed line with DrawTextCentredHigh (0.0625 x 0.125) and the
// wind line with DrawTextCentred (0.03125 x 0.0625), both in the "Split
// Text" colour. top (the heads-up display's top edge, 1.0 or 0.75 with the
// wide-screen bars) does not move the centred texts.
void DrawSessionTexts(const RaceTextState& state, float top);

// True while the wrong-way warning shows for a car that has spent the
// steps (10 ms each) moving the wrong way: from 3 s to 12 s, then for the
// first 2 s of every further 12 s (12-14 s, 24-26 s ...).
bool IsWrongWayShown(int32_t wrongWaySteps);
