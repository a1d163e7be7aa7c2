// The game set-up file "data\misc\cfg.rac": the last single-player race
// set-up, kept between runs of the program.
//
// The race setup screen writes it when the set-up is left and reads it back
// when it opens outside a multiplayer game. Layout ("ZOVGSC", version 247,
// little-endian): qualifying minutes, the three spare bytes, laps, AI skill,
// wind and hot-lap mode (offsets 8-15), the track name (32 bytes, at most 31
// characters then zeros), configuration, reversed, weather, player count,
// selected player, two zeros, the player record format (2), then one
// 292-byte player record per player with its setup block in the clear.
#pragma once

struct Race;
struct Screen;

constexpr const char* GAME_SETUP_PATH = "data\\misc\\cfg.rac";
constexpr int GAME_SETUP_VERSION = 247;
constexpr int GAME_SETUP_RECORD_FORMAT = 2;

// Writes the race's set-up to the path, through a temporary file renamed
// over it. A file that cannot be created is reported by the file layer on
// the screen (a message box) and nothing is written. Returns 1 when the
// file was written, else 0.
int SaveGameSetup(const Race* race, const char* path, Screen* screen);

// Reads the set-up at the path into the race, checked against the loaded
// world (CurrentWorld). Every refusal opens a message box on the screen
// (only logged without one) and returns 0, and leaves the race as it was.
// Refusals: "race load : NO MAP" without a world, "Track name
// doesn't match" (compared without regard to case), "Config out of bounds"
// (outside 1 .. the world's count), "Corrupted file" for a reversed flag
// other than 0 or 1, more than 16 players or a file that ends inside the
// player records, "Lighting out of bounds" (at or past the world's
// light-scheme count). On success the world takes the configuration and
// direction (World::SelectConfig), a selected player outside the players
// becomes -1, and a player of kind PK_LOCAL gets the name, options and
// helmet currently set (its car is kept). Returns 1 on success.
int LoadGameSetup(Race* race, const char* path, Screen* screen);
