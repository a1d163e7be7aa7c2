// The built-in table of tracks the program knows, by name: the one table
// the world loader, the track selection, the results and the game protocol
// look tracks up in.
#pragma once

// The number of built-in tracks.
constexpr int BUILT_IN_TRACK_COUNT = 4;

struct TrackTableEntry {
  const char* name;       // the world file's name: "data\wld\<name>.wld"
  const char* shortCode;  // two-letter code: names the ".lgh" file, keys the light-scheme corrections
  int reportsResults;     // 1 when results on the track are reported (the first three tracks)
};

// The entry of the track name, compared without regard to case; null when
// the name is not in the table (or is null). *index (when given) takes the
// entry's index 0..3.
const TrackTableEntry* FindTrack(const char* name, int* index = nullptr);

// The number of entries and entry i (0-based) of the table; null outside
// 0 .. count - 1.
int TrackTableCount();
const TrackTableEntry* TrackTableEntryAt(int i);

struct BinaryFile;
struct Screen;

// Opens the track's world file "data\wld\<name>.wld" (the name as the
// table spells it, whatever case was asked for) the way the world loader
// reads it: magic "KVWORL", version 247 only. A refusal goes to the screen
// as a message box, or without one to the message lines: "Unknown track"
// for a name the table does not hold (before any file is touched), "Track
// not found" when the file is missing or the file layer refuses it, the
// file layer's later-version message, "Obsolete track" below 247. Returns
// the track's entry with the file open and *version set, or null with the
// file closed.
const TrackTableEntry* OpenTrackFile(const char* name, Screen* screen, BinaryFile* file, int* version);

// 1 when the track would open (OpenTrackFile, the file closed again), else
// 0 with the refusal shown as OpenTrackFile shows it.
int CanOpenTrack(const char* name, Screen* screen);
