// The credits counter and the credits a finishing place earns.
#pragma once
#include <cstdint>

constexpr int32_t MAX_CREDITS = 1000000;

extern int32_t Credits;

// Reads "data\misc\cfg.sta"; a missing or damaged file keeps the counter.
// Until the enciphered counter file is built the counter is always kept.
void LoadCredits();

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
