#include "net/track_codes.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "race/race_settings.h"

const TrackCodeEntry TrackCodeIndex[TRACK_CODE_COUNT] = {
    {"Ashford", 1}, {"Brackwater", 1}, {"Cinder Ridge", 1}, {"Dunmore", 0}};

void FormatTrackCode(char* out) {
  char letters[3] = "XX";
  if (std::strlen(SelectedTrack) >= 2) {
    letters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(SelectedTrack[0])));
    letters[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(SelectedTrack[1])));
  }
  int config = TrackChoice.config;
  if (config < 0 || config > 99) config = 0;
  std::snprintf(out, 8, "%s%d%s", letters, config, TrackChoice.reversed ? "R" : "");
}
