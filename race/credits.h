// The credits counter and the credits a finishing place earns.
#pragma once
#include <cstdint>

constexpr int32_t MAX_CREDITS = 1000000;

extern int32_t Credits;

// The counter file, 8 bytes without a header: the counter as a
// little-endian 32-bit value twice, enciphered as one TEA block under the
// program's fixed key, so that an edited file is not taken.
constexpr const char* CREDITS_PATH = "data\\misc\\cfg.sta";

// Reads the counter file at start-up. The counter takes its value only
// when the file holds 8 bytes whose two deciphered halves are equal and at
// most MAX_CREDITS read as unsigned; a missing, short or altered file, or a
// negative value, keeps the counter as it was, without a message.
void LoadCredits();

// Writes the counter twice, enciphered, to the counter file (through a
// temporary file renamed over it). A file that cannot be written is left
// as it was and nothing is reported.
void SaveCredits();

// The credits of a finish at place (0 = winner) on a track of the track
// results table. On the fourth track with a configuration above 1: 1 for a
// win with more than one player, else 0. Otherwise
// max(0, max(0, 3 - place) - max(0, 4 - counted)), doubled k times with
// k = max(0, aiSkill - 2) for 1 lap, max(0, aiSkill - 1) for 2 laps and
// aiSkill for any other lap count. counted is every player without layout
// objects, only the human players with them (the caller counts);
// playerCount is every player of the race.
int32_t FinishCredits(int place, int counted, int playerCount, int aiSkill, int laps,
                      int fourthTrackHighConfig);

// Adds credits to the counter, capped at MAX_CREDITS; returns the new total.
int32_t AddCredits(int32_t credits);
