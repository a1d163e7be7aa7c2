// Race commands: a player's wish that travels as PKT_PLAYER_ACTION
// {17, action, 0, 0} in the frame bundles and is carried out on every
// machine when its frame is processed, so that all of them act at the same
// frame. The actions are the RACE_COMMAND_* values of race/session_keys.h.
//
// Carried out here: the votes (handed to race/votes.h), the pause toggle,
// the time-rate commands of replays, joining the spectators and the
// cancelled vote.
#pragma once
#include <cstdint>

struct GameSession;

// One PKT_PLAYER_ACTION of client `connection` (the index of its
// IPClientInfo; 0 the host or the single player) in a processed frame
// bundle; packet addresses its 4 bytes. Every command first puts the next
// synchronisation check off; while a player is connecting it is ignored.
// Votes (0 end race, 1 restart, 2 qualify) go to ReadVoteCommand; pause (4)
// toggles GamePaused; time x 0.5 (5) and time x 2 (6) call SlowTime and
// SpeedUpTime, only while the session plays a replay; 7 takes the
// connection's first human player out of the race to the spectators
// ("%s^8 joined the spectators"); 8 cancels the votes ("Vote cancelled")
// and every ready flag. Nothing without a session.
void ReadRaceCommand(GameSession* session, int connection, const uint8_t* packet);
