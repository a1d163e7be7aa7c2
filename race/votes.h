// Votes: ending, restarting and qualifying a race are decided in the frame
// stream, so that every machine of a multiplayer game carries them out at
// the same frame.
//
// A player's wish travels as a race command (PKT_PLAYER_ACTION, read by
// ReadRaceCommand). The host's or the single player's command decides at
// once (an outcome with a countdown); a guest's is a vote, kept in its
// connection record for 2000 frames. ProcessVotes runs after each
// processed frame bundle: it counts the votes and carries out an outcome
// whose countdown has run out.
#pragma once
#include <cstdint>

struct GameSession;

// Vote kinds and outcomes.
constexpr int32_t VOTE_END_RACE = 1;
constexpr int32_t VOTE_RESTART = 2;
constexpr int32_t VOTE_QUALIFY = 3;

// The outcome waiting to be carried out (0 none) and the processed frames
// until it is.
extern int32_t VoteOutcome;
extern int32_t VoteCountdown;

// A race command that is a vote (kind 1..3) from the connection: the
// host's or single player's sets the outcome (a single player's end is
// immediate, else 100 frames with one connection and 300 with more);
// another connection's is announced and recorded.
void ReadVoteCommand(int connection, int kind);

// On the host, right after an outcome was decided: a restart sends the
// grid order of the new race (the "Race Start" setting).
void PrepareVoteOutcome(int kind);

// After a processed frame bundle: nothing while no race runs; a race left
// without players (nobody connecting, fewer than two connections) ends at
// once; a set outcome counts down and is carried out at 0; with no outcome
// the votes are counted (each expires after its lifetime) and the highest
// kind that half the voters (rounded up) ask for becomes the outcome with
// 300 frames to go.
void ProcessVotes(GameSession* session);

// The connections that own at least one slot of the race: the voters
// (a spectating connection is none).
int CountVoters();

// Carries out the outcome now: end race, restart or qualify.
void CarryOutVote(GameSession* session, int outcome);
