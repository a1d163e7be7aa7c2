#include "world/track_table.h"

#include <strings.h>

namespace {

// The first track is the sample track the data generator writes, and the
// default "Map Name".
const TrackTableEntry TRACKS[BUILT_IN_TRACK_COUNT] = {
    {"HV1", "HV", 1},
    {"Greenmoor", "GM", 1},
    {"Coastline", "CL", 1},
    {"Proving Ground", "PG", 0},
};

}  // namespace

int TrackTableCount() { return BUILT_IN_TRACK_COUNT; }

const TrackTableEntry* TrackTableEntryAt(int i) {
  return i >= 0 && i < TrackTableCount() ? &TRACKS[i] : nullptr;
}

const TrackTableEntry* FindTrack(const char* name, int* index) {
  if (!name) return nullptr;
  for (int i = 0; i < BUILT_IN_TRACK_COUNT; ++i) {
    if (strcasecmp(TRACKS[i].name, name) != 0) continue;
    if (index) *index = i;
    return &TRACKS[i];
  }
  return nullptr;
}
