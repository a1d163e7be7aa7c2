// Votes and race commands as the session calls them.
//
// A stand-in until votes are built: no vote is ever cast, so there is no
// outcome to carry out; a restart asked for by the hot lap restarts the
// race at once.
#pragma once
#include <cstdint>

struct GameSession;

// The vote outcome waiting to be carried out (0 none) and its countdown
// (steps; 0 none).
extern int32_t VoteOutcome;
extern int32_t VoteCountdown;

// Carries out a vote outcome whose countdown ran out (none yet).
void ProcessVotes(GameSession* session);
// Restarts the race of the running session (the hot lap starts afresh).
void VoteRestart();
