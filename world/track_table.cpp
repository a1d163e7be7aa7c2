#include "world/track_table.h"

#include <strings.h>

namespace {

// The sample track written by the data generator.
const TrackTableEntry TRACKS[] = {
    {"HV1", "HV"},
};

}  // namespace

int TrackTableCount() { return static_cast<int>(sizeof TRACKS / sizeof TRACKS[0]); }

const TrackTableEntry* TrackTableEntryAt(int i) {
  return i >= 0 && i < TrackTableCount() ? &TRACKS[i] : nullptr;
}

const TrackTableEntry* FindTrack(const char* name) {
  if (!name) return nullptr;
  for (const TrackTableEntry& t : TRACKS)
    if (strcasecmp(t.name, name) == 0) return &t;
  return nullptr;
}
