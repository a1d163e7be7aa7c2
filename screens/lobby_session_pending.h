// The race session calls the lobby makes, and the game-protocol state it
// reads, until the session and the protocol are built.
//
// A stand-in: StartGameSession makes a session record that only holds its
// running flag, sets GameState to GAME_RACE and counts the starts;
// UpdateGameSession tears it down once the race has ended (GameState no
// longer GAME_RACE, as EndCurrentSession leaves it). The integrator deletes
// this file when the session lands.
#pragma once
#include <cstdint>

struct GameSession;
struct Screen;

// Start modes of StartGameSession.
constexpr int SM_LIVE = 0;
constexpr int SM_INTRO = 1;
constexpr int SM_REPLAY = 2;

// Race phases.
constexpr int32_t RP_NONE = 0;
constexpr int32_t RP_RACE = 1;
constexpr int32_t RP_QUALIFY = 2;
extern int32_t RacePhase;

// A request to leave the game: 0 none.
extern int32_t LeaveGameRequest;

// Creates the session owned by the screen and starts its race (inProgress
// 1 when the race already runs); CurrentSession points at it.
GameSession* StartGameSession(Screen* owner, int mode, int inProgress);

// Once per frame while CurrentSession is not null; the first call after the
// race ended frees the session and clears CurrentSession and RacePhase.
void UpdateGameSession(GameSession* session);

// Sessions started since the program began (for tests).
extern int32_t SessionStarts;
