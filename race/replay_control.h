// Control of the single-player replay of the running session: halting,
// restarting and ending its playback, and keeping the drive being recorded
// (automatically at the end of a race, or under a name the player typed).
// Every operation works on CurrentSession and does nothing without one.
#pragma once

struct GameSession;

// When a single-player replay is being recorded: CloseSpr.
void StopSprRecording();

// The replay reader met the end of its packets: with an InSim controller
// connected to a session started from the replay screen the session ends;
// otherwise the next update restarts the replay (restartReplay), so a
// replay plays in a loop.
void HandleSprEnd();

// A check value of the replay differs: the steps stop (replayHalted).
void HaltReplay();

// Restarts the race of the session as a replay and opens the replay last
// kept or opened again. Returns the child screen that opening produced
// instead (its error, left open on the owner), or null on success, when
// GameState becomes GAME_REPLAY.
struct Screen;
Screen* RestartSprPlayback();

// The in-race menu's "Replay" row and its key (single player only): a
// replay that plays starts again ("Replay restarted", the view mode kept);
// a drive being recorded is closed, kept under its generated name and
// played; otherwise "Replay is not being recorded".
void WatchReplay();

// At the teardown and before a vote outcome restarts or ends the race:
// closes the recording, and keeps it under its generated name when the race
// clock and the steps since the start are both at least 3000 (30 s), "SPR
// Auto Save" is 2, no replay plays and the owner screen has no child. In a
// multiplayer game the multiplayer recording is ended and kept the same way
// when "MPR Auto Save" is 2.
void AutoSaveReplay(GameSession* session);

// The result of the entry "Name of SPR replay to SAVE": an empty name gives
// the message box "Can't save with no name" on the owner; otherwise the
// recording is closed, kept under the name and, when that succeeded,
// played at once.
void SaveSprReplayAs(GameSession* session, const char* name);

// The result of the entry "Name of MPR replay to SAVE": without a
// multiplayer recording the message box "Replay is not being recorded",
// with an empty name "Can't save with no name"; otherwise the recording is
// ended and kept under the name.
void SaveMprReplayAs(GameSession* session, const char* name);

// The in-race menu's "Output lap data": the next update of the session
// opens the entry "Name of next lap data file" (SetLapDataFileName takes
// its result).
void RequestLapDataName();
