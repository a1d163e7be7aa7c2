// Opening a saved multiplayer replay (race/mpr_file.h) for playback, as the
// main menu asks for it: the header checked and the track loaded, then the
// start information read as a joining guest would read it.
#pragma once

struct Screen;

// Opens "data\mpr\<name>.mpr" (the name cleared of characters a file name
// may not hold) for playback. Every refusal opens a message box on the
// screen and returns 0, leaving no file open and no Race made here behind:
// "Still loading track", the file layer's open refusals (among them a
// version above 2), "Obsolete video" (version or format below 1), "Video
// was made with a later version" (format above 3), "Corrupted file" (a
// header cut short), "Could not open file :" with the track name when no
// world results. Otherwise a new Race is CurrentRace with the track's name
// and zero AI skill, qualifying minutes, laps and wind, the game rules and
// MaxRacePlayers (12 for a version-1 file, at most 16) are taken and 1 is
// returned.
int OpenMpr(Screen* screen, const char* name);

// Reads the opened replay's start block: the game protocol is reset,
// MprPlayback set, the start records up to the session values (type 19)
// handed to the readers of the start information, multiplayer mode entered
// with this computer as connection 0, the race clock read and the race
// given the session's qualifying minutes, laps and wind. A start block cut
// short or without the session values gives "Corrupted file" and undoes
// all of it (no playback, no multiplayer mode, no Race). 1 when the replay
// is ready to play, 0 after opening a message on the screen.
int ReadMprStart(Screen* screen);

// The start value that the multiplayer replay's header gave (1 when it
// was recorded from the middle of a race).
int MprStartValue();
