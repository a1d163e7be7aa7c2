// The race settings that the command line and the lobby choose: the track
// choice, qualifying, laps and wind.
//
// A stand-in holding only these globals until the race session code that
// owns them replaces it. Kept for the whole run.
#pragma once
#include <cstdint>

// The name of the track the player asked for; the world loader opens
// "data\wld\<name>.wld" of it.
extern char SelectedTrack[32];

// The rest of the track choice.
struct TrackChoiceRecord {
  int32_t config;    // configuration number, 1 to 15
  int32_t reversed;  // 1: driven in reverse
  int32_t weather;   // light scheme index, 0 to 14
};
extern TrackChoiceRecord TrackChoice;

extern int32_t QualifyMinutes;  // qualifying length in minutes, 0 = none
extern int32_t RaceLaps;        // race laps, 0 = practice
extern int32_t WindLevel;       // 0 none, 1 low, 2 strong
