// The check of a joiner's built-in game data: the host sends a seed, and
// the joiner answers with checksums of its built-in car data for that seed,
// which the host compares with its own.
#pragma once
#include <cstdint>

constexpr int GAME_DATA_CHECKSUMS = 3;  // car models 0, 1 and 2

// For car models 0, 1 and 2: the built-in car data block with its first
// four bytes (reserved for the seed) set to HandshakeSeed, little-endian,
// checksummed by ComputeSeededCrc.
void GameDataChecksums(uint32_t out[GAME_DATA_CHECKSUMS]);

// The three checksums for seed 0 as this program's own built-in car data
// gives them.
extern const uint32_t ExpectedGameDataChecksums[GAME_DATA_CHECKSUMS];

// True when the checksums for seed 0 differ from the expected ones (the
// built-in car data was changed). HandshakeSeed is kept.
bool IsGameDataModified();
