#include <strings.h>

#include "race/race_results.h"

namespace {
const TrackResultsEntry kTrackResults[4] = {
    {"HV1", "HV", 1},
    {"Greenmoor", "GM", 1},
    {"Coastline", "CL", 1},
    {"Proving Ground", "PG", 0},
};
}  // namespace

const TrackResultsEntry* GetTrackResultsEntry(int i) {
  return i >= 0 && i < BUILT_IN_TRACK_COUNT ? &kTrackResults[i] : nullptr;
}

const TrackResultsEntry* FindTrackResults(const char* trackName, int* index) {
  if (!trackName) return nullptr;
  for (int i = 0; i < 4; ++i) {
    if (strcasecmp(kTrackResults[i].trackName, trackName) == 0) {
      if (index) *index = i;
      return &kTrackResults[i];
    }
  }
  return nullptr;
}
