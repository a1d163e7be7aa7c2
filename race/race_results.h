// Announcing the results of a race: finish messages, sounds and credits.
#pragma once
#include <cstdint>

#include "world/track_table.h"

struct PlayerSlot;

// A row of the built-in track results table: the built-in track table.
using TrackResultsEntry = TrackTableEntry;

// The row of the track name and its index 0..3 in *index; null when the
// track is not in the table.
const TrackResultsEntry* FindTrackResults(const char* trackName, int* index);

// The rows of the table: BUILT_IN_TRACK_COUNT of them, in table order; row
// i for 0 <= i < BUILT_IN_TRACK_COUNT, else null.
const TrackResultsEntry* GetTrackResultsEntry(int i);

// Announces every entry of the current race not yet announced, in table
// order: "Unknown finisher" when no slot has the entry's player name,
// otherwise ShowFinishMessage with the entry's index as the place.
// newResults becomes 0.
void AnnounceNewResults();

// The finish message of a slot (place 0 = winner) with sound 12; for the
// local human player also sound 15 (a win with other players) or 16 and
// the credits award.
void ShowFinishMessage(PlayerSlot* slot, int place);

// The credits of the local player's finish at place, only in a live race
// (not in multiplayer-replay playback) with a world loaded on a track of
// the track results table: the counter grows, capped, and "1 credit
// awarded - total now %d" or "%d credits awarded - total now %d" is shown.
// Returns the credits awarded.
int32_t AwardFinishCredits(int place);
