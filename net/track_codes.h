// The built-in tracks as the game protocol sees them: their index in the
// built-in track table (world/track_table.h) and the short track code.
#pragma once

// The index 0..3 of the track named (compared without regard to case) in
// the built-in track table, and in *flagOut (when given) its flag: 1 when
// results on the track go to the master server. -1 with the flag 0 when the
// name is unknown (or null).
int TrackCodeIndex(const char* name, int* flagOut);

// Writes the short track code into out (at least 8 bytes): the first two
// letters of the selected track in upper case ("XX" when shorter than 2),
// the configuration number and "R" when the track is reversed.
void FormatTrackCode(char* out);
