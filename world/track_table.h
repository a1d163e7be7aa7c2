// The built-in table of tracks the program knows, by name.
#pragma once

struct TrackTableEntry {
  const char* name;       // the world file's name: "data\wld\<name>.wld"
  const char* shortCode;  // two-letter code: names the ".lgh" file, keys the light-scheme corrections
};

// The entry of the track name, compared without regard to case; null when
// the name is not in the table (or is null).
const TrackTableEntry* FindTrack(const char* name);

// The number of entries and entry i (0-based) of the table.
int TrackTableCount();
const TrackTableEntry* TrackTableEntryAt(int i);
