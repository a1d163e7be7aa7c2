// Kick and ban votes: guests vote to disconnect or ban another guest, the
// host counts the votes and carries the vote out.
//
// A guest asks for a vote with packet 21 [21, kind, target, 0, 0, 0, 0, 0]
// (kind 1 kick, 2 ban; target a client index) to the host; the host answers
// every joined guest with the vote's state, packet 39 [39, kind, target,
// votes, needed, voter, 0, 0]: kind 0 with target 0 means the vote was
// cancelled, kind 0 with target 1 that the voter completed it. The state is
// cleared by ResetNetState; a vote lapses on the host after 12 s.
#pragma once
#include <cstdint>

constexpr uint8_t PKT_VOTE = 21;
constexpr uint8_t PKT_VOTE_STATUS = 39;
constexpr int VOTE_PACKET_SIZE = 8;
constexpr int32_t VOTE_KICK = 1;  // "disconnect"
constexpr int32_t VOTE_BAN = 2;
constexpr int32_t KICK_VOTE_LIFETIME_MS = 12000;

extern int32_t VoteInProgress;     // the running vote's kind: 0 none, 1 kick, 2 ban
extern int32_t VoteTarget;         // the client index the vote is about
extern int32_t VoteTimeLeft;       // host: milliseconds before the vote lapses
extern char VoteTargetUser[24];    // the target's user name when the vote began

// Packet 21 from client voter, on the host (a guest ignores it). Ignored
// unless the voter and the target are guest records in use (1 to
// ConnectionCount - 1), the kind is 1 or 2, the target is no administrator
// and, while a vote runs, the packet names its kind and target and the voter
// has not agreed yet. The voter's agreement is counted over the guests;
// (ConnectionCount + 1) / 2 of them complete the vote, else the vote runs
// on for 12 s more and its state is shown here and sent to every guest.
void ReadVoteRequest(int voter, const uint8_t* packet, int length);

// Packet 39 from the host (client 0), on a guest (the host ignores it, and
// a guest one from anyone else): the running
// vote as the host has it, shown; "Vote cancelled" for kind 0 with target
// 0, "<voter> completed the vote" for kind 0 with another target. A target
// or voter that is not a record in use is ignored.
void ReadVoteStatus(int client, const uint8_t* packet, int length);

// The vote key: "No vote in progress" when none runs. On the host the
// host's agreement completes the vote at once; a guest sends its agreement
// (packet 21 of the running vote) to the host.
void CastVote();

// Host, the vote decided: the target is kicked (for a ban vote also its
// user name banned for 12 hours) unless its user name changed since the
// vote began, with "kick :" and the target's name; "<voter> completed the
// vote" when voter is a record in use; the guests hear that the vote
// completed; the vote is cleared.
void CompleteVote(int voter);

// The line "<voter> voted to <disconnect|ban> <target> (<user>) [votes/needed]",
// followed by " (press 1)" unless this machine is the voter; nothing unless
// the voter and the target are records in use.
void ShowVoteStatus(const uint8_t packet[VOTE_PACKET_SIZE]);

// No vote: kind, target and time left 0, nobody has agreed.
void ClearKickVote();

// On the host of a running multiplayer game (no replay playing) with a
// vote running: the guests hear that it was cancelled; returns 1 then.
// The vote is cleared in every case (0 when nothing was sent).
int CancelVote();

// CancelVote; when a race vote is pending the ready flags and race votes
// are reset with "Vote cancelled", otherwise "Vote cancelled" only when
// the guests were told. Called when a new guest starts to connect.
void CancelVoteAndReset();

// A race vote outcome is pending, or a client in use has a race vote.
bool AnyRaceVote();

// Every client not ready and without a race vote, no outcome pending;
// InSim hears that the votes were cancelled when there were any.
void ResetReadyAndVotes();

// Host, once a frame with the real milliseconds of the frame (the network
// upkeep): a running vote whose time has run out is cancelled, with "Vote
// cancelled" when the guests were told.
void LapseKickVote(int32_t elapsedMs);
