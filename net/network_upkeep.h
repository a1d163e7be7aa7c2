// The network's upkeep, once a frame while a game is open.
#pragma once

// Nothing without a game (GAME_NONE). In a multiplayer game that is not a
// replay playback, every socket is polled and its frames read; on the
// host, a running kick or ban vote loses the milliseconds of this frame
// and lapses when they have run out; a host's master link is kept
// (net/master_host_link.h). Then the position records the race clock has
// reached are applied to their cars, and this computer's cars' records
// that are due are sent.
void UpdateNetwork();
