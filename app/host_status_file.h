// The status file that a running host or guest keeps for outside tools.
//
// A host writes "host<port>.txt" (the "Game Port" setting, digits only),
// a guest "guest.txt", in the working folder: lines of "name=value" that say
// whether a game runs, who hosts it, the track and cars and who is
// connected. The game password is never written. The file is best effort:
// when it cannot be written nothing is reported.
#pragma once

// Writes (or rewrites) the status file; nothing while a multiplayer replay
// plays. Called when multiplayer mode is entered, a race starts or
// restarts, a connection leaves and the track or race settings change.
void WriteStatusFile();

// Deletes the status file of this program's side; nothing while a
// multiplayer replay plays. Called when multiplayer mode is left.
void DeleteStatusFile();
