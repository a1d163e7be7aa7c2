/*
 * Looks a track up by name in the built-in table, and builds the short code from the selection
 * held in SelectedTrack and TrackChoice.
 */
#include "net/track_codes.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "race/race_settings.h"
#include "world/track_table.h"

int TrackCodeIndex(const char* name, int* flagOut) {
  int index = -1;
  const TrackTableEntry* entry = FindTrack(name, &index);
  if (flagOut) *flagOut = entry ? entry->reportsResults : 0;
  return entry ? index : -1;
}

void FormatTrackCode(char* out) {
  char letters[3] = "XX";
  if (std::strlen(SelectedTrack) >= 2) {
    letters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(SelectedTrack[0])));
    letters[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(SelectedTrack[1])));
  }
  int config = TrackChoice.config;
  // Two digits at most keep the longest code, such as "AB99R", at 6 bytes with its terminator.
  if (config < 0 || config > 99) config = 0;
  std::snprintf(out, 8, "%s%d%s", letters, config, TrackChoice.reversed ? "R" : "");
}
