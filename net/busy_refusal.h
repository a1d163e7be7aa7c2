// Refusing game changes while a guest is entering or the track changes.
#pragma once
#include <cstdint>

// 1 while a guest is entering the game.
extern int32_t PlayerConnecting;
// Non-zero while the track is being changed (set on the host).
extern int32_t TrackChanging;
// 1 on every computer from a track change until the host reports that every
// computer has loaded the track.
extern int32_t WorldLoadingFlag;

// "Can't <action> - a player is connecting" as an error message.
void ReportPlayerConnecting(const char* action);
// "Can't <action> - changing track" as an error message.
void ReportTrackChanging(const char* action);
// "Can't qualify - <reason>" as an error message.
void ReportCantQualify(const char* reason);

// With the caller's action words (a language text): returns 1 after an
// error message naming the action when a player is connecting or the track
// is changing (TrackChanging or WorldLoadingFlag); else 0.
int RefuseIfBusy(const char* action);
