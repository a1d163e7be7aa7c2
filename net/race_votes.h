// The race votes a player casts: end the race, restart it, qualify.
//
// Each sends the race command of its kind in the frame bundle (the host's
// and the single player's decide; a guest's is a vote, see race/votes.h).
// A guest sends at most one race vote per 4 s of game clock, and a vote
// already cast by this machine is not sent again.
#pragma once
#include <cstdint>

// End race (command 0). Refused while a player is connecting ("Can't end
// race - a player is connecting"). 1 when sent or already cast, else 0.
int VoteEndRace();

// Restart (command 1). In a multiplayer game on a layout with a start
// position and more than one player: the player joins the spectators and
// rejoins at once (an automatic join) instead.
int VoteRestart();

// Qualify (command 2). Refused with "Can't qualify - ..." on a layout with
// a start position ("Autocross"), in a practice session ("Practice
// session") or when qualifying is not enabled ("Not enabled").
int VoteQualify();

// Qualifying minutes and race laps set, a world loaded, and its current
// path a closed circuit.
bool IsQualifyingEnabled();

// GameClockMs of the last vote a guest sent; LastRaceVoteSent 0 before it.
extern int32_t LastRaceVoteMs;
extern int32_t LastRaceVoteSent;
