/*
 * Passes both lookups straight on to the built-in track table.
 */
#include "race/race_results.h"

const TrackResultsEntry* GetTrackResultsEntry(int i) { return TrackTableEntryAt(i); }

const TrackResultsEntry* FindTrackResults(const char* trackName, int* index) { return FindTrack(trackName, index); }
