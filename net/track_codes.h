// The built-in track table and the short track code.
//
// A stand-in holding only what the settings, the command line and the host
// status file need; the multiplayer game code that owns it replaces it.
#pragma once

constexpr int TRACK_CODE_COUNT = 4;

struct TrackCodeEntry {
  const char* name;     // the track name (its world file is "data\wld\<name>.wld")
  int reportsResults;   // 1 when results on the track go to the master server
};

// The four built-in tracks in their fixed order.
extern const TrackCodeEntry TrackCodeIndex[TRACK_CODE_COUNT];

// Writes the short track code into out (at least 8 bytes): the first two
// letters of the selected track in upper case ("XX" when shorter than 2),
// the configuration number and "R" when the track is reversed.
void FormatTrackCode(char* out);
