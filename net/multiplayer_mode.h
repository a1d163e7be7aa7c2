// Entering and leaving a multiplayer game, and the reset of the game
// protocol at every new session.
//
// Cleared at every new session by ResetNetState: the client table, the
// lock-step state, the kick or ban vote, the race votes, the busy flags and
// the requests that a session leaves behind.
#pragma once
#include <cstdint>

// Guest: the bye packet has gone out, so that losing the host then shows
// no alert.
extern int32_t ByeSent;

// Writes and deletes the host or guest status file; the shell plugs them
// in (the file belongs to it). Null: no status file.
extern void (*StatusFileWriter)();
extern void (*StatusFileDeleter)();

// Resets the game protocol for a session of count records of which own is
// this machine's: no race vote, no kick or ban vote, the lock-step state
// and every client queue empty (StepClockOrigin = GameClockMs, GameState
// GAME_IDLE), OwnConnection = own, no master user ids, entries 0-15 of
// RecentUniqueIds cleared (the other 48 keep their ids, so that ids of the
// last session are not issued again at once), ConnectionCount = count, all
// 16 client records zeroed, nobody connecting, no track change, no bye
// sent, no request to leave the game and no automatic join pending.
void ResetNetState(int count, int own);

// A host session: the current race is replaced by a new empty one,
// ResetNetState (1, 0), the local player's name and plate into record 0,
// whose UCID is a new unique id. With sendJoin the local player asks to
// join the race; with onMaster record 0 takes this program's master user
// id, is reported as joined (JOJ) and its presence is next due at the
// master server 240 s from now.
void NewHostSession(int sendJoin, int onMaster);

// Nothing when InMultiplayer already equals on. Otherwise a connected InSim
// program is told ("ISM" on entering, "MPE" 0 on leaving), InMultiplayer =
// on, the dedicated host's console is repainted, and the status file is
// written on entering and deleted on leaving.
void SetMultiplayerMode(int on);

// SetMultiplayerMode (0); the network is closed when it is up; the console
// is repainted; a dedicated host with graphics (MODE_DEDICATED) becomes an
// ordinary game. Returns 1.
int LeaveMultiplayer();

// Guest only: packet 25 [25, 0, 0, 0] to the host on the connection of
// client 0; ByeSent = 1 when it was sent.
void SendBye();
